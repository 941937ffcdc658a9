// The help window: one of five fixed contents (firewall advice, exchange troubleshooting,
// playback of exchanged profiles, the list icons, the file-name markers), shown modally with
// one OK button. The exchange, the update prompt and the Help & Info menu open it.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QVBoxLayout;

namespace kavrilo::ui {

enum THelpContent : int {
  hcFirewallAlert = 0,
  hcNoExchange = 1,
  hcAboutPlayback = 2,
  hcIcons = 3,
  hcFileNameExtensions = 4,
};
inline constexpr int kHelpContentCount = 5;

class TfrmFirewallInfo : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmFirewallInfo(QWidget* parent = nullptr);

  // Fills the window with a content without showing it.
  void SetContent(int content);
  // Fills the window and shows it modally; tests replace the showing.
  void ShowContent(int content);
  void SetShowHook(std::function<void(TfrmFirewallInfo&)> hook) { m_showHook = std::move(hook); }
  int Content() const { return m_content; }

  QLabel* lblHeading = nullptr;
  QLabel* lblBody = nullptr;
  QLabel* imgPicture = nullptr;
  QTreeWidget* lwList = nullptr;
  QPushButton* btnOK = nullptr;

 private:
  QScrollArea* m_scroll = nullptr;
  QVBoxLayout* m_layout = nullptr;
  int m_content = -1;
  std::function<void(TfrmFirewallInfo&)> m_showHook;
};

// The picture of the firewall's question that the first content shows.
QPixmap FirewallPromptPicture();
// The picture of a list icon by its position in the image list (0 to 5).
QPixmap ProfileIconPicture(int image);

}  // namespace kavrilo::ui
