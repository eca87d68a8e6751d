#pragma once
// The messages this program adds to the table of its own: numbered from
// kOwnMessageFirst (tables.h) up, apart from the listed ones (0 to 400), and
// set like them (a language file's "MSG(n)" replaces the default, the
// language template collects it). "%1" is filled by the caller.

namespace workspace {

namespace msg {

inline constexpr int kCloseNewTemplateQuestion = 1001;
inline constexpr int kCloseUnfinishedTemplateQuestion = 1002;
inline constexpr int kPackageRefused = 1003;
inline constexpr int kPackageCannotBeWritten = 1004;
inline constexpr int kPackageCannotBeCopied = 1005;
inline constexpr int kPackageWorkFolderCannotBeMade = 1006;
inline constexpr int kPackageFileCannotBeRead = 1007;
inline constexpr int kPackageCannotBeUnpacked = 1008;
inline constexpr int kPackageCannotBeUnpackedWhole = 1009;
inline constexpr int kPackageBindingNotKept = 1010;
inline constexpr int kFirstRunFilesNotCopied = 1011;
inline constexpr int kQuilloNothingRecorded = 1012;
inline constexpr int kWorkFolderNotRenewed = 1013;
inline constexpr int kLeaveOverlayQuestion = 1014;
inline constexpr int kFtpPasswordNotSaved = 1015;
inline constexpr int kFtpPasswordNotSavedOldKept = 1016;
inline constexpr int kPackageCatalogueNamesItemTwice = 1017;
inline constexpr int kPackageCatalogueNamesDifferInCase = 1018;
inline constexpr int kPackageCatalogueNamesMissingItem = 1019;
inline constexpr int kPackageUnpackedItemMissing = 1020;
inline constexpr int kPackageUnpackedItemShort = 1021;
inline constexpr int kPackageEventNamesForbiddenOverlay = 1022;
inline constexpr int kPackageEventNotRenamed = 1023;
inline constexpr int kCannotBeWrittenDiskFull = 1024;
inline constexpr int kCannotBeWrittenDiskFullFigures = 1025;
inline constexpr int kThePackage = 1026;
inline constexpr int kThePackageCatalogue = 1027;
inline constexpr int kTheUnpackedItems = 1028;
inline constexpr int kOverlayOutsideLabels = 1029;
inline constexpr int kMachineUnusableForLoad = 1030;
inline constexpr int kPlaybackStartRefused = 1031;

}  // namespace msg

// One own default, as MessageDefault holds a listed one; in ascending order.
struct OwnMessageDefault {
  int number;
  const char* text;
};
extern const OwnMessageDefault kOwnMessageDefaults[];
extern const int kOwnMessageDefaultCount;

}  // namespace workspace
