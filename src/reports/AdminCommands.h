#pragma once

namespace reports {

// The bookkeeper's batch jobs of tamorin-admin, through the very same filter builder,
// ledger record and report forms as the windows:
//   ledger-export DB OUT --company ID --user LOGIN [bounds]
//   cash-report DB OUT.pdf --company ID --desk ID --from DATE --to DATE [bounds]
//   close DB --company ID --user LOGIN --date DATE [--log OUT.pdf]
//   cash-count-report DB OUT.pdf --count ID          (the minutes of a stored cash count)
//   over-limit DB --company ID --desk ID --from DATE --to DATE [--out OUT.pdf]
//   cash-limit DB --company ID --month YYYY-MM [--out OUT.pdf]
// bounds: --desk ID --pad ID --from YYYY-MM-DD --to YYYY-MM-DD --cashier ID
//         --number-from N --number-to N --amount-from X --amount-to X
// Errors are printed in Hungarian to standard error and give a non-zero exit code; an
// output file appears only complete.

// True for the commands handled here.
bool isReportCommand(const char* command);
// Runs one of them; makes its own (offscreen when no platform is set) GUI application,
// since laying a report out needs fonts.
int runReportCommand(int argc, char** argv);

}  // namespace reports
