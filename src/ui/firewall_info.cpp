/*
 * Shows one of a fixed set of help texts in a modal window, with a drawn firewall-prompt sketch or
 * a two-column list where the entry needs one. The constructor builds every widget once.
 * SetContent looks up the entry in a table by content number, then fills, shows or hides each
 * widget, rebuilds the list and resizes the window. ShowContent calls SetContent and then either
 * hands the filled window to a hook or runs it modally. ProfileIconPicture draws the small icons
 * that the icon list describes.
 */
#include "ui/firewall_info.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

#include "browser/profile_row.h"
#include "profile/profile_routines.h"

namespace kavrilo::ui {

namespace {

// Every entry uses the same width; only the height comes from the table.
constexpr int kWidth = 560;

// One help entry: headingSize is the heading's point size, an empty body hides the text area, and
// height is the window height SetContent resizes to.
struct TContentText {
  const char* caption;
  const char* heading;
  int headingSize;
  const char* body;
  int height;
};

// \r marks a line break, as in the texts of the other windows.
const std::array<TContentText, kHelpContentCount> kContents = {{
    {"Information about the firewall", "Important!", 40,
     "The first time you try to exchange profiles or update Kavrilo, your firewall may ask, if "
     "Kavrilo is allowed to communicate with the Internet.\rYou must give Kavrilo the "
     "permission, or you will not be able to exchange profiles or update.\r\rDepending on your "
     "Linux desktop and firewall the dialog might look somewhat like the one below.\r\r1. You "
     "must allow Kavrilo on your home network if communication takes place from home.\r\r2. You "
     "must also allow it on public networks if you want to be able to exchange or update e.g. "
     "from a cafe or other public places.\r\r3. Finally you must click \"Allow\" (and, if asked, "
     "choose to remember the decision for Kavrilo).",
     710},
    {"No exchange", "No exchange problem solving", 24,
     "Kavrilo didn't find any profiles. This could indicate that a firewall is blocking "
     "communication.\rPlease check if Kavrilo is allowed to communicate with the "
     "Internet.\r\rA. CHECK FIREWALL\r-------------------------\rDepending on your Linux desktop "
     "do something like this:\r\r1) Open the system settings of your desktop\r\r2) Open "
     "\"Firewall\" (or the firewall program you have installed, e.g. an application "
     "firewall)\r\r3) Find \"Kavrilo roast tool\" or \"Kavrilo\" on the list of programs or "
     "rules\r\r4) Check that Kavrilo may make outgoing connections in the profile or zone you use "
     "(\"Home\" or \"Private\", and \"Public\" if you exchange through a public network)\r\r5) "
     "The exchange server sends files back to Kavrilo on connections of its own, unless "
     "\"Passive mode\" is on. Allow incoming connections for Kavrilo, or check \"Passive "
     "mode\" under \"Exchange server\" in Kavrilo's settings.\r\r6) If there is no rule for "
     "Kavrilo, add one that allows it and save the change.\r\rB. REDUCE EXCHANGE "
     "SPEED\r------------------------------------\rIf your Firewall is set up correctly and you "
     "are still having problems, try this:\r\r1) Click the \"Settings\" button in Kavrilo's main "
     "window.\r\r2) Reduce \"Exchange speed\" and try exchanging again.\r\rC. TRY AGAIN "
     "LATER\r--------------------------\rIf reducing the speed even all the way down to 1 "
     "doesn't help either, there might be a temporary network problem and you should try again "
     "later.\r\rD. GET HELP\r---------------\rStill no luck? You might be able to get help in "
     "the Bullet users FaceBook group.",
     660},
    {"About playback", "Important - about using exchanged profiles\rfor playback on the Bullet", 16,
     "Please note, that the downloaded profiles are not immediately usable for "
     "playback.\r\rTo increase speed of exchange and loading, the size of the files has been "
     "reduced by decreasing the sample rate to 1.\r\rTo use a downloaded profile for playback, "
     "you must select it in the profile list in Kavrilos main window and then click \"Create "
     "Playback\".",
     240},
    {"Icons", "Icon description", 16, "", 280},
    {"File name extensions", "File name extensions", 16,
     "The following extensions are added to the file name if Kavrilo are modifying a profile. "
     "This is done to avoid unintentional over writing of existing profiles and so you can "
     "identify these files outside Kavrilo.",
     360},
}};

// QLabel breaks lines on \n, so each \r marker in the table becomes a real line break here.
QString Lines(const char* text) {
  return QString::fromUtf8(text).replace(u'\r', u'\n');
}

}  // namespace

// Draws icon number image on a 16x16 transparent pixmap. For example, 4 gives a green rounded
// square with a white "2", while 1 gives an orange circle with "+".
QPixmap ProfileIconPicture(int image) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = p.font();
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  // Main icons are round, sample-rate icons square: the list shows one of each beside a row.
  static const std::array<QColor, 6> colours = {QColor(200, 40, 30),  QColor(230, 140, 20),
                                                QColor(40, 110, 200), QColor(60, 140, 60),
                                                QColor(60, 140, 60),  QColor(60, 140, 60)};
  static const std::array<const char*, 6> glyphs = {"!", "+", "P", "1", "2", "4"};
  // Any number outside 0..5 returns the still-blank transparent pixmap, so the arrays are never
  // indexed out of range.
  if (image < 0 || image >= 6) return pixmap;
  p.setPen(Qt::NoPen);
  p.setBrush(colours[static_cast<std::size_t>(image)]);
  // Numbers 0 to 2 are the round main icons, and 3 to 5 the square sample-rate icons.
  if (image < 3)
    p.drawEllipse(QRectF(1, 1, 14, 14));
  else
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter,
             QString::fromLatin1(glyphs[static_cast<std::size_t>(image)]));
  return pixmap;
}

QPixmap FirewallPromptPicture() {
  // A sketch of an application firewall's question, so the steps have something to point at.
  QPixmap pixmap(420, 210);
  pixmap.fill(QColor(235, 235, 235));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(120, 120, 120));
  p.setBrush(Qt::white);
  // The half-pixel offsets put the 1-pixel outline on pixel centres, so antialiasing keeps it
  // sharp.
  p.drawRoundedRect(QRectF(10.5, 10.5, 399, 189), 6, 6);
  p.setBrush(QColor(60, 60, 70));
  // The dark title bar is drawn over the top 28 pixels of the same rounded frame, so the corners
  // match.
  p.drawRoundedRect(QRectF(10.5, 10.5, 399, 28), 6, 6);
  QFont font = p.font();
  font.setPixelSize(13);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(22, 10, 380, 28), Qt::AlignVCenter, QStringLiteral("Firewall"));
  p.setPen(Qt::black);
  p.drawText(QRect(22, 46, 380, 20), Qt::AlignVCenter,
             QStringLiteral("Kavrilo roast tool wants to connect to the Internet"));
  font.setBold(false);
  p.setFont(font);
  // Draws one ticked checkbox with its label at row y; the numbered labels match the steps in the
  // firewall text.
  const auto box = [&](int y, const QString& text) {
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(26.5, y + 3.5, 12, 12));
    p.drawLine(QPointF(28, y + 9), QPointF(32, y + 14));
    p.drawLine(QPointF(32, y + 14), QPointF(38, y + 5));
    p.setPen(Qt::black);
    p.drawText(QRect(46, y, 360, 20), Qt::AlignVCenter, text);
  };
  box(76, QStringLiteral("1. Home / private networks"));
  box(102, QStringLiteral("2. Public networks, e.g. in a cafe"));
  p.setPen(QColor(90, 90, 90));
  p.setBrush(QColor(40, 110, 200));
  p.drawRoundedRect(QRectF(220.5, 150.5, 88, 30), 4, 4);
  p.setBrush(QColor(245, 245, 245));
  p.drawRoundedRect(QRectF(316.5, 150.5, 80, 30), 4, 4);
  p.setPen(Qt::white);
  p.drawText(QRect(220, 150, 88, 30), Qt::AlignCenter, QStringLiteral("3. Allow"));
  p.setPen(Qt::black);
  p.drawText(QRect(316, 150, 80, 30), Qt::AlignCenter, QStringLiteral("Deny"));
  return pixmap;
}

// All widgets are made here, once; SetContent only changes their text, visibility and stretch. The
// sketch is drawn once, because it never changes.
TfrmFirewallInfo::TfrmFirewallInfo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmFirewallInfo"));
  setModal(true);
  lblHeading = new QLabel;
  lblHeading->setWordWrap(true);
  lblBody = new QLabel;
  lblBody->setWordWrap(true);
  lblBody->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblBody->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_scroll = new QScrollArea;
  // A resizable widget makes the label follow the scroll area's width, so word wrap breaks at the
  // visible edge rather than at the text's natural width.
  m_scroll->setWidget(lblBody);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  imgPicture = new QLabel;
  imgPicture->setAlignment(Qt::AlignCenter);
  imgPicture->setPixmap(FirewallPromptPicture());
  lwList = new QTreeWidget;
  lwList->setRootIsDecorated(false);
  lwList->setSelectionMode(QAbstractItemView::NoSelection);
  lwList->setColumnCount(2);
  lwList->setFocusPolicy(Qt::NoFocus);
  btnOK = new QPushButton(QStringLiteral("OK"));
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  m_layout = new QVBoxLayout(this);
  m_layout->addWidget(lblHeading);
  // The text area and the list both start with stretch 1; SetContent lowers the text area to 0
  // when a list is shown.
  m_layout->addWidget(m_scroll, 1);
  m_layout->addWidget(imgPicture);
  m_layout->addWidget(lwList, 1);
  m_layout->addLayout(buttons);
}

void TfrmFirewallInfo::SetContent(int content) {
  // An out-of-range number falls back to the firewall alert, so the table index is always valid.
  // For example, -1 or kHelpContentCount shows the firewall text.
  if (content < 0 || content >= kHelpContentCount) content = hcFirewallAlert;
  m_content = content;
  const TContentText& text = kContents[static_cast<std::size_t>(content)];
  setWindowTitle(QString::fromUtf8(text.caption));
  lblHeading->setText(Lines(text.heading));
  QFont font = lblHeading->font();
  font.setPointSize(text.headingSize);
  font.setBold(true);
  lblHeading->setFont(font);
  lblBody->setText(Lines(text.body));
  // Only an entry with an empty body hides the text area, as the icons entry does; its list then
  // stands alone.
  m_scroll->setVisible(*text.body != '\0');
  imgPicture->setVisible(content == hcFirewallAlert);

  // The list is cleared on every call, so showing the same list content twice does not add its
  // rows twice.
  lwList->clear();
  const bool list = content == hcIcons || content == hcFileNameExtensions;
  lwList->setVisible(list);
  // With a list below it the text takes only its own height; the list takes the rest.
  m_layout->setStretchFactor(m_scroll, list ? 0 : 1);
  if (content == hcIcons) {
    lwList->setHeaderLabels({QStringLiteral("Icons"), QStringLiteral("Description")});
    lwList->setColumnWidth(0, 40);
    // The image number is passed both to the text functions and to ProfileIconPicture. Numbers 0
    // to 2 are described as main icons and 3 to 5 as state icons, the same split as the round and
    // square drawings.
    for (int image = 0; image < 6; ++image) {
      const QString description =
          image < 3 ? browser::MainIconText(static_cast<browser::TMainIcon>(image))
                    : browser::StateIconText(static_cast<browser::TStateIcon>(image));
      auto* item = new QTreeWidgetItem(lwList, {QString(), description});
      item->setIcon(0, QIcon(ProfileIconPicture(image)));
    }
  } else if (content == hcFileNameExtensions) {
    lwList->setHeaderLabels({QStringLiteral("Ext"), QStringLiteral("Description")});
    lwList->setColumnWidth(0, 55);
    // Adds one row for each marker from mkRepaired through mkPlayback inclusive, with its
    // extension text and its description.
    for (int marker = profile::mkRepaired; marker <= profile::mkPlayback; ++marker)
      new QTreeWidgetItem(lwList,
                          {profile::MarkerText(marker), profile::MarkerDescription(marker)});
  }
  // The layout's minimum still counts what the last content showed until it is redone, and
  // would hold the window at that height.
  m_layout->activate();
  // The resize comes after activate, so the new height is not held back by the previous content's
  // minimum.
  resize(kWidth, text.height);
}

// Fills the window for content, then either shows it modally or, when a hook is set, passes the
// filled window to the hook without showing it.
void TfrmFirewallInfo::ShowContent(int content) {
  SetContent(content);
  if (m_showHook) {
    m_showHook(*this);
    return;
  }
  // Blocks until the user closes the window with OK or by closing it.
  exec();
}

}  // namespace kavrilo::ui
