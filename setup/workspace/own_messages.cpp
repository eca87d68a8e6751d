/*
 * Holds the default texts of the program's own messages, which default_text searches by number and
 * load_default_MSG copies into the table. Values are filled by position: kPackageUnpackedItemShort
 * with "a.gif", "10" and "20" reads "a.gif holds 10 of its 20 bytes". Texts in small letters
 * without a full stop are clauses that can stand as a value of another, as in "The package is
 * refused: the file cannot be read". The rows must stay in ascending order of number. The u8
 * literals convert to const char* only up to C++17; from C++20 they are char8_t.
 */
#include "setup/workspace/own_messages.h"

namespace workspace {

// Texts in UTF-8, "|" for a line break.
const OwnMessageDefault kOwnMessageDefaults[] = {
    {msg::kCloseNewTemplateQuestion,
     u8"The new template \"%1\" and the graphics added to it will be deleted.|Close the Template Wizard anyway?"},
    {msg::kCloseUnfinishedTemplateQuestion,
     u8"The template \"%1\" is not finished: what this step holds is not saved yet.|Close the Template Wizard "
     u8"anyway?"},
    {msg::kPackageRefused, u8"The package is refused: %1"},
    {msg::kPackageCannotBeWritten, u8"The package cannot be written into %1: %2"},
    {msg::kPackageCannotBeCopied, u8"The package cannot be copied into %1: %2"},
    {msg::kPackageWorkFolderCannotBeMade, u8"the work folder %1 cannot be made"},
    {msg::kPackageFileCannotBeRead, u8"the file cannot be read"},
    {msg::kPackageCannotBeUnpacked, u8"7z could not unpack the package"},
    {msg::kPackageCannotBeUnpackedWhole, u8"7z could not unpack the package whole: %1"},
    {msg::kPackageBindingNotKept, u8"cannot keep the binding of %1"},
    {msg::kFirstRunFilesNotCopied, u8"Some working files could not be copied from this installation."},
    {msg::kQuilloNothingRecorded,
     u8"No device setting is recorded in %1, so there is nothing to configure.|Set up the first device by hand in "
     u8"the machine wizard's \"Set up\" window while ZEB-Setup runs in the Quillo mode; its settings are recorded "
     u8"there."},
    {msg::kWorkFolderNotRenewed,
     u8"The work folder %1 could not be emptied and made again. Rendering, loading and the package export and "
     u8"import need it: please check the folder."},
    {msg::kLeaveOverlayQuestion,
     u8"Save the changes before another node opens?|Yes: save them. No: drop them. Cancel: stay on this overlay."},
    {msg::kFtpPasswordNotSaved, u8"The FTP password of the automatic import could not be saved in %1."},
    {msg::kFtpPasswordNotSavedOldKept,
     u8"The FTP password of the automatic import could not be saved in %1; the password saved before is kept."},
    {msg::kPackageCatalogueNamesItemTwice, u8"the catalogue names item %1 twice: %2"},
    {msg::kPackageCatalogueNamesDifferInCase, u8"the catalogue holds names that differ only in case: %1"},
    {msg::kPackageCatalogueNamesMissingItem, u8"the catalogue names an item the package does not hold: %1"},
    {msg::kPackageUnpackedItemMissing, u8"%1 is missing"},
    {msg::kPackageUnpackedItemShort, u8"%1 holds %2 of its %3 bytes"},
    {msg::kPackageEventNamesForbiddenOverlay, u8"(p) %1: the event %2 names an overlay that is not allowed: %3"},
    {msg::kPackageEventNotRenamed, u8"(p) %1: the event %2 could not be given the overlays' new names: %3"},
    {msg::kCannotBeWrittenDiskFull, u8"%1 cannot be written into %2: %3"},
    {msg::kCannotBeWrittenDiskFullFigures, u8"%1 cannot be written into %2: %3 (%4 needed, %5 free)"},
    {msg::kThePackage, u8"The package"},
    {msg::kThePackageCatalogue, u8"The package's catalogue"},
    {msg::kTheUnpackedItems, u8"The unpacked items"},
    {msg::kOverlayOutsideLabels, u8"the overlay folder lies outside the labels folder"},
    {msg::kMachineUnusableForLoad, u8"the machine's name or address cannot be used for a load"},
    {msg::kPlaybackStartRefused, u8"playback start refused"},
};

// Counted from the array, so a new row needs no change here. It has to be computed in this file,
// since the header declares the array without a length and sizeof does not work there. A const at
// namespace scope is private to its file by default; the extern declaration in the header is what
// lets the other files link to it.
const int kOwnMessageDefaultCount = static_cast<int>(sizeof kOwnMessageDefaults / sizeof kOwnMessageDefaults[0]);

}  // namespace workspace
