// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/setupgroupfamily.h"

#include "settings/setupfile/setupbusgroups.h"
#include "settings/setupfile/setupchannelgroups.h"
#include "settings/setupfile/setupdevicegroups.h"
#include "settings/setupfile/setupdisplaygroups.h"
#include "settings/setupfile/setuplistgroups.h"
#include "settings/setupfile/setuppagegroups.h"
#include "settings/setupfile/setupprogramgroups.h"
#include "settings/setupfile/setupsettinggroups.h"
#include "settings/setupfile/setupviewgroups.h"

// Builds one table that ties each group family's name to its writer and reader, and hands it out
// by reference. No group function is called here; the table only stores their addresses, and a
// caller that walks it sets the order in which groups are written and read, so moving a row moves
// that family in the file. Rows are filled by position: name, hardware flag, writer, reader.
// Writer and reader have different signatures, so swapping the two within a row does not compile,
// but pairing the writer of one family with the reader of another does, and nothing here would
// catch it.
const QVector<SetupGroupFamily>& SetupGroupFamily::voGetFamilies()
{
    // The order of the file. Families get their functions as their groups
    // are built; until then they are skipped on both sides.
    static const QVector<SetupGroupFamily> voFamilies = {
        {"AnalogDisplay", false, &SetupDisplayGroups::vWriteAnalogDisplays, &SetupDisplayGroups::vReadAnalogDisplays},
        {"FFTDisplay", false, &SetupDisplayGroups::vWriteFFTDisplays, &SetupDisplayGroups::vReadFFTDisplays},
        {"DigitalDisplay", false, &SetupDisplayGroups::vWriteDigitalDisplays, &SetupDisplayGroups::vReadDigitalDisplays},
        {"HistogramDisplay", false, &SetupDisplayGroups::vWriteHistogramDisplays, &SetupDisplayGroups::vReadHistogramDisplays},
        {"SpreadDisplay", false, &SetupDisplayGroups::vWriteSpreadDisplays, &SetupDisplayGroups::vReadSpreadDisplays},
        {"XYDisplay", false, &SetupDisplayGroups::vWriteXYDisplays, &SetupDisplayGroups::vReadXYDisplays},
        {"BarChart", false, &SetupProgramGroups::vWriteBarChart, &SetupProgramGroups::vReadBarChart},
        {"QVXSettings", false, &SetupProgramGroups::vWriteSettings, &SetupProgramGroups::vReadSettings},
        {"MainDialog", false, &SetupViewGroups::vWriteMainDialog, &SetupViewGroups::vReadMainDialog},
        {"ChannelDialog", false, &SetupViewGroups::vWriteChannelDialog, &SetupViewGroups::vReadChannelDialog},
        {"ChannelDialogOutput", false, &SetupViewGroups::vWriteChannelDialogOutput,
         &SetupViewGroups::vReadChannelDialogOutput},
        {"InfoDialog", false, &SetupViewGroups::vWriteInfoDialog, &SetupViewGroups::vReadInfoDialog},
        {"DigJumpToLocDialog", false, &SetupViewGroups::vWriteDigJumpToLocDialog,
         &SetupViewGroups::vReadDigJumpToLocDialog},
        {"ModeInputDialog", true, &SetupPageGroups::vWriteModeInputDialog, &SetupPageGroups::vReadModeInputDialog},
        {"ModeOutputDialog", true, &SetupPageGroups::vWriteModeOutputDialog,
         &SetupPageGroups::vReadModeOutputDialog},
        {"TriggerDialog", true, &SetupPageGroups::vWriteTriggerDialog, &SetupPageGroups::vReadTriggerDialog},
        {"TimestampTableDialog", true, &SetupPageGroups::vWriteTimestampTableDialog,
         &SetupPageGroups::vReadTimestampTableDialog},
        {"PulseGenDialog", true, &SetupPageGroups::vWritePulseGenDialog, &SetupPageGroups::vReadPulseGenDialog},
        {"ProjectDialog", true, &SetupPageGroups::vWriteProjectDialog, &SetupPageGroups::vReadProjectDialog},
        {"Devices", true, &SetupDeviceGroups::vWrite, &SetupDeviceGroups::vRead},
        {"SettingObjects", true, &SetupSettingGroups::vWrite, &SetupSettingGroups::vRead},
        {"Channels", true, &SetupChannelGroups::vWrite, &SetupChannelGroups::vRead},
        {"DigitalBuses", false, &SetupBusGroups::vWrite, &SetupBusGroups::vRead},
        {"ImportedFile", false, &SetupListGroups::vWriteImportedFiles, &SetupListGroups::vReadImportedFiles},
        {"Calculation", false, &SetupListGroups::vWriteCalculations, &SetupListGroups::vReadCalculations},
        {"DisplaySync", false, &SetupListGroups::vWriteDisplaySyncs, &SetupListGroups::vReadDisplaySyncs},
    };
    // The table is built on the first call and lives until the program ends, so callers may keep
    // the reference and pointers to its rows; being const, it cannot be changed by them. The rows
    // flagged as hardware run without a gap from ModeInputDialog to Channels: a writer that leaves
    // them out goes from DigJumpToLocDialog straight on to DigitalBuses. A new row needs its flag
    // chosen with that in mind.
    return voFamilies;
}
