/*
 * Names the numbers of the program's own messages and declares the array of their default texts.
 * Code passes a name to MSG or puts it into a MessageText, and the number leads to the text. A
 * language file refers to the same number, so changing one would attach existing translations to
 * another message. Each number must be used once and lie below kMessageCount, as MSG gives an
 * empty text from there on.
 */
#pragma once
// The messages this program adds to the table of its own: numbered from
// kOwnMessageFirst (tables.h) up, apart from the listed ones (0 to 400), and
// set like them (a language file's "MSG(n)" replaces the default, the
// language template collects it). "%1" is filled by the caller.

namespace workspace {

namespace msg {

// This and the next take the template's name as "%1".
inline constexpr int kCloseNewTemplateQuestion = 1001;
inline constexpr int kCloseUnfinishedTemplateQuestion = 1002;
inline constexpr int kPackageRefused = 1003;
// Two values here and in the next: the place first, then the reason. Both are strings, so swapped
// ones would compile and read wrongly.
inline constexpr int kPackageCannotBeWritten = 1004;
inline constexpr int kPackageCannotBeCopied = 1005;
// From here to kPackageBindingNotKept the default texts are clauses without a capital or full
// stop, fit to follow the colon of kPackageRefused.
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
// Says in addition that the earlier password is kept, so it suits only the case where one was
// saved before.
inline constexpr int kFtpPasswordNotSavedOldKept = 1016;
inline constexpr int kPackageCatalogueNamesItemTwice = 1017;
inline constexpr int kPackageCatalogueNamesDifferInCase = 1018;
inline constexpr int kPackageCatalogueNamesMissingItem = 1019;
inline constexpr int kPackageUnpackedItemMissing = 1020;
// Takes the name, the bytes found and the bytes expected, in that order; the figures must be
// turned into strings, as MessageText holds a QStringList.
inline constexpr int kPackageUnpackedItemShort = 1021;
inline constexpr int kPackageEventNamesForbiddenOverlay = 1022;
inline constexpr int kPackageEventNotRenamed = 1023;
inline constexpr int kCannotBeWrittenDiskFull = 1024;
// Needs five values, the last two being the space needed and the space free. With only the three
// of kCannotBeWrittenDiskFull, "%4" and "%5" would stay visible in the text.
inline constexpr int kCannotBeWrittenDiskFullFigures = 1025;
// This and the next two are capitalised phrases that can fill the "%1" opening the two disk
// messages above, as in "The package cannot be written into ...".
inline constexpr int kThePackage = 1026;
inline constexpr int kThePackageCatalogue = 1027;
inline constexpr int kTheUnpackedItems = 1028;
inline constexpr int kPackageAbsolutePath = 1029;
inline constexpr int kPackagePathLeavesItsFolder = 1030;
inline constexpr int kPackageNameNotAllowed = 1031;
inline constexpr int kPackageEntryOutsideItsFolders = 1032;
inline constexpr int kPackageNotReadBy7z = 1033;
inline constexpr int kPackageNotAZipArchive = 1034;
inline constexpr int kPackageTooManyEntries = 1035;
inline constexpr int kPackageLink = 1036;
inline constexpr int kPackageEncryptedEntry = 1037;
inline constexpr int kPackageNamesDifferInCase = 1038;
inline constexpr int kPackageEntryTooLarge = 1039;
inline constexpr int kPackageUnpacksTooLarge = 1040;
inline constexpr int kPackageZipDirectoryDamaged = 1041;
inline constexpr int kPackageEntryNotExamined = 1042;
inline constexpr int kPackageUnpackedFolderNotPlain = 1043;
inline constexpr int kItemNameEmpty = 1044;
inline constexpr int kItemNameBeginsWithSeparator = 1045;
inline constexpr int kItemNameHoldsColon = 1046;
inline constexpr int kItemNamePartEmpty = 1047;
inline constexpr int kItemNamePartBeginsWithDot = 1048;
inline constexpr int kItemNameHoldsControlCharacter = 1049;
inline constexpr int kItemNameHoldsCharacter = 1050;
inline constexpr int kItemNameKeptForRecycling = 1051;
inline constexpr int kItemNameKeptByLabelsFolder = 1052;
inline constexpr int kDeployCannotMake = 1053;
inline constexpr int kDeployTwoItemsToOnePlace = 1054;
inline constexpr int kDeployFolderNotPlain = 1055;
inline constexpr int kDeployCannotWriteInto = 1056;
inline constexpr int kDeployTaken = 1057;
inline constexpr int kDeployRecycleFolderNotPlain = 1058;
inline constexpr int kDeployCannotMove = 1059;
inline constexpr int kDeployCannotWrite = 1060;
inline constexpr int kEventCannotBeRead = 1061;
inline constexpr int kEventLineCannotBeRead = 1062;
inline constexpr int kEventCannotBeWritten = 1063;
inline constexpr int kExportFileNotCopied = 1064;
inline constexpr int kExportFileNotWritten = 1065;
inline constexpr int kPackageOverlayNamesForbiddenTemplate = 1066;
inline constexpr int kPackageOverlayNotRetargeted = 1067;
inline constexpr int kRunWithFreeSpace = 1068;
inline constexpr int kFileNotWritten = 1069;
// A RenderReason from render_needed (0 to 6) is not one of these numbers; given to MSG it would
// fetch a listed message.
inline constexpr int kRenderNotConfirmed = 1070;
inline constexpr int kRenderWithoutTemplate = 1071;
inline constexpr int kRenderBatchNotStarted = 1072;
inline constexpr int kRenderTimedOut = 1073;
inline constexpr int kRenderUnderWay = 1074;
inline constexpr int kRunSettingsNotSaved = 1075;
inline constexpr int kRenderStopped = 1076;
inline constexpr int kRenderFailed = 1077;
inline constexpr int kRasterTimedOut = 1078;
inline constexpr int kRasterStopped = 1079;
inline constexpr int kRasterError = 1080;
inline constexpr int kRasterImageEmpty = 1081;
inline constexpr int kRasterFilesNotWritten = 1082;
inline constexpr int kRasterBatchNotStarted = 1083;
inline constexpr int kLoadWithoutProgramme = 1084;
inline constexpr int kLoadWithoutMachine = 1085;
inline constexpr int kLoadStopped = 1086;
inline constexpr int kLoadResultNotWritten = 1087;
inline constexpr int kLoadFailed = 1088;
inline constexpr int kStartupFileNotKept = 1089;
inline constexpr int kStartupFileKept = 1090;
inline constexpr int kStartupFileOthersAtDefaults = 1091;
inline constexpr int kStartupFileNoValueUsed = 1092;
inline constexpr int kLanguageTemplateTitle = 1093;
inline constexpr int kLanguageTemplateSavedInRoot = 1094;
inline constexpr int kLanguageTemplateNotSaved = 1095;
inline constexpr int kLanguageTemplateNotSavedEither = 1096;
inline constexpr int kControllerPortNotOpened = 1097;
inline constexpr int kControllerRefused = 1098;
inline constexpr int kVisitWebSite = 1099;
inline constexpr int kAppComments = 1100;
inline constexpr int kFolderInformation = 1101;
inline constexpr int kNameNotValid = 1102;
inline constexpr int kPreviewAnimation = 1103;
inline constexpr int kPreviewStaticImage = 1104;
inline constexpr int kPortErrorLine = 1105;
inline constexpr int kFrameSetNotFound = 1106;
inline constexpr int kEntryBlankDelay = 1107;
inline constexpr int kImportLeftOut = 1108;
inline constexpr int kImportLeftOutMore = 1109;
// The default texts of this and the next two take no values, so a MessageText made from the number
// alone is complete.
inline constexpr int kOverlayOutsideLabels = 1110;
inline constexpr int kMachineUnusableForLoad = 1111;
inline constexpr int kPlaybackStartRefused = 1112;
inline constexpr int kNoSuchMachine = 1113;
inline constexpr int kLoadBatchNotWritten = 1114;
// The numbers may leave gaps, as here after 1114, because defaults are searched by number and not
// by position.
inline constexpr int kAlreadyRunningShown = 1140;
inline constexpr int kAlreadyRunning = 1141;

}  // namespace msg

// One own default, as MessageDefault holds a listed one; in ascending order.
struct OwnMessageDefault {
  // One of the msg:: numbers above. It must not be repeated, since default_text returns the first
  // match.
  int number;
  // Points to a string literal that lasts as long as the program, so nobody frees it. The bytes
  // are UTF-8 and have to go through QString::fromUtf8.
  const char* text;
};
// Declared without a length, so loops over it must stop at kOwnMessageDefaultCount; there is no
// closing row to look for.
extern const OwnMessageDefault kOwnMessageDefaults[];
extern const int kOwnMessageDefaultCount;

}  // namespace workspace
