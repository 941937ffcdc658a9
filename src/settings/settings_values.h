// Where every value the program keeps between runs lives: its section, its name and its
// default. Values whose default is the present state of a window or control take that as
// the default at the call; the number given here is the design value.
#pragma once

#include <QString>

namespace kavrilo::settings {

struct TIntegerValue {
  const char* section;
  const char* name;
  int defaultValue;
};

struct TBoolValue {
  const char* section;
  const char* name;
  bool defaultValue;
};

struct TStringValue {
  const char* section;
  const char* name;
};

namespace section {
// The top level of the store holds the one binary value.
inline constexpr char kBase[] = "";
inline constexpr char kSettings[] = "Settings";
inline constexpr char kStart[] = "Start";
inline constexpr char kRoastMaster[] = "RoastMaster";
inline constexpr char kExchange[] = "Exchange";
inline constexpr char kUpdate[] = "Update";
}  // namespace section

namespace value {

// The eight user settings.
inline constexpr TIntegerValue TempUnit{section::kSettings, "TempUnit", 0};
inline constexpr TIntegerValue WeightUnit{section::kSettings, "WeightUnit", 0};
inline constexpr TIntegerValue IgnoreSettingsOf{section::kSettings, "IgnoreSettingsOf", 3};
inline constexpr TIntegerValue IgnoreDataSecs{section::kSettings, "IgnoreDataSecs", 10};
inline constexpr TBoolValue ShowDrumTemp{section::kSettings, "ShowDrumTemp", false};
inline constexpr TBoolValue ShowCrackEnds{section::kSettings, "ShowCrackEnds", false};
inline constexpr TBoolValue ShowAvROR{section::kSettings, "ShowAvROR", true};
inline constexpr TIntegerValue ExchangeSpeed{section::kSettings, "ExchangeSpeed", 10};
// The chart's event for lining up compared roasts: 0 charge, 1 yellowing, 2 first crack.
inline constexpr TIntegerValue AlignOn{section::kSettings, "AlignOn", 0};
// Seconds of the rate-of-rise smoothing window; 0: as recorded.
inline constexpr TIntegerValue RorSmoothing{section::kSettings, "RorSmoothing", 0};

// Main window.
inline constexpr TIntegerValue Top{section::kStart, "Top", 10};
inline constexpr TIntegerValue Left{section::kStart, "Left", 10};
inline constexpr TIntegerValue Width{section::kStart, "Width", 1050};
inline constexpr TIntegerValue Height{section::kStart, "Height", 750};
inline constexpr TIntegerValue WindowState{section::kStart, "WindowState", 0};
// A smaller stored width is raised to this.
inline constexpr TIntegerValue ProfilWidth{section::kStart, "ProfilWidth", 313};
inline constexpr TIntegerValue ProfilHeight{section::kStart, "ProfilHeight", 225};
inline constexpr TStringValue StartFolder{section::kStart, "StartFolder"};
inline constexpr TStringValue LastFile{section::kStart, "LastFile"};
inline constexpr TBoolValue ChoseTiOrBT{section::kStart, "ChoseTiOrBT", false};
inline constexpr TBoolValue ColorGradeRating{section::kStart, "ColorGradeRating", false};
inline constexpr TIntegerValue AnalyzeX{section::kStart, "AnalyzeX", 6};
inline constexpr TIntegerValue AnalyzeY{section::kStart, "AnalyzeY", 2};
inline constexpr TBoolValue HarTjekketSA1Ext{section::kStart, "HarTjekketSA1Ext", false};
inline constexpr TStringValue SidsteUpdateVer{section::kStart, "SidsteUpdateVer"};
inline constexpr TStringValue ReduceFolder{section::kStart, "ReduceFolder"};
inline constexpr TStringValue PlaybackFolder{section::kStart, "PlaybackFolder"};
inline constexpr TStringValue PicSaveFolder{section::kStart, "PicSaveFolder"};
inline constexpr TStringValue LastCopyFolder{section::kStart, "LastCopyFolder"};
inline constexpr TStringValue LastMoveFolder{section::kStart, "LastMoveFolder"};
// The recorder's folder that recordings were last imported from.
inline constexpr TStringValue ImportFolder{section::kStart, "ImportFolder"};
// The profile list's sort column and direction; the list opens sorted by file name.
inline constexpr TIntegerValue SortColumn{section::kStart, "SortColumn", 6};
inline constexpr TBoolValue SortDescending{section::kStart, "SortDescending", false};

// Exchange.
inline constexpr TStringValue SourceFolder{section::kStart, "SourceFolder"};
inline constexpr TStringValue DestFolder{section::kStart, "DestFolder"};
inline constexpr TBoolValue ExchangeInterrupted{section::kStart, "ExchangeInterrupted", false};
// The download stamp, a binary date at the top level; 0 when missing.
inline constexpr TStringValue SidsteDownload{section::kBase, "SidsteDownload"};
inline constexpr TIntegerValue ManglerPaaDato{section::kStart, "ManglerPaaDato", 0};
inline constexpr TBoolValue FirewallInfo{section::kStart, "FirewallInfo", false};
inline constexpr TBoolValue PlaybackCompability{section::kStart, "PlaybackCompability", false};

// Update check: the version page's address (empty: no check) and an extra certificate
// authority for its server.
inline constexpr TStringValue VersionUrl{section::kUpdate, "VersionUrl"};
inline constexpr TStringValue CaFile{section::kUpdate, "CaFile"};

// The exchange server (section Exchange). Tls is "none", "try" or "required".
inline constexpr TStringValue ExchangeHost{section::kExchange, "Host"};
inline constexpr TIntegerValue ExchangePort{section::kExchange, "Port", 21};
inline constexpr TStringValue ExchangeUser{section::kExchange, "User"};
inline constexpr TStringValue ExchangePassword{section::kExchange, "Password"};
inline constexpr TStringValue ExchangeFolder{section::kExchange, "Folder"};
inline constexpr TBoolValue ExchangePassive{section::kExchange, "Passive", false};
inline constexpr TStringValue ExchangeTls{section::kExchange, "Tls"};

// Analysis window.
inline constexpr TIntegerValue AnaTop{section::kStart, "AnaTop", 10};
inline constexpr TIntegerValue AnaLeft{section::kStart, "AnaLeft", 10};
inline constexpr TIntegerValue AnaWidth{section::kStart, "AnaWidth", 1050};
inline constexpr TIntegerValue AnaHeight{section::kStart, "AnaHeight", 700};
inline constexpr TIntegerValue AnaWindowState{section::kStart, "AnaWindowState", 0};
inline constexpr TIntegerValue AnaDataWidth{section::kStart, "AnaDataWidth", 335};
inline constexpr TBoolValue TKolRoastMaster{section::kStart, "TKolRoastMaster", false};
inline constexpr TBoolValue TKolBrewingMethod{section::kStart, "TKolBrewingMethod", false};
inline constexpr TIntegerValue TKol0{section::kStart, "TKol0", 100};
// Below 1 gives 100 when the roast master column is laid out.
inline constexpr TIntegerValue TKol2{section::kStart, "TKol2", 100};
inline constexpr TBoolValue ShowXY{section::kStart, "ShowXY", false};
inline constexpr TBoolValue AnaShowDetails{section::kStart, "AnaShowDetails", true};
inline constexpr TBoolValue AnaTabel{section::kStart, "AnaTabel", false};

}  // namespace value

// Number of columns of the profile list.
inline constexpr int kProfileListColumns = 7;
// Number of key figures of the analysis.
inline constexpr int kAnalysisFigures = 33;

// Values numbered by a column or figure, all in section Start.
// "PKol%d": width of a profile list column; its default is the column's design width.
QString ProfileListColumnName(int column);
int ProfileListColumnDesignWidth(int column);
// "DKol%d": width of a column of the analysis window's roast details list; the caller passes
// the present width as default.
QString DetailsColumnName(int column);
// "TKolC%d": whether a key figure is a column of the analysis table.
QString TableColumnName(int figure);
bool TableColumnDefault(int figure);

// The folder listed when none was stored: "Aillio" in the user's Documents folder.
QString DefaultStartFolder();
// The folder offered for chart pictures when none was stored.
QString DefaultPictureFolder();

}  // namespace kavrilo::settings
