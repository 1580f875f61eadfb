/*
 * Answers the command-line questions settled before anything starts: whether help or the version
 * was asked for, which file the desktop or the user asked to open, and the help text itself. Each
 * function reads only the CommandLine it is given, whose entries are sorted ignoring case and hold
 * no duplicates, so "first" below means first in that sorted order, not in the order typed.
 */
#include "client/core/ClientUsage.h"

#include "common/TextCase.h"

namespace tonvel {

UsageRequest RequestedUsage(const CommandLine& args) {
  // Help is tested first, so a command line with both --help and --version gets Help. Only these
  // exact words count: an entry such as "--help=1" matches neither, because has() compares whole
  // entries.
  if (args.has("--help") || args.has("-h")) return UsageRequest::Help;
  if (args.has("--version")) return UsageRequest::Version;
  return UsageRequest::None;
}

std::string FileToOpen(const CommandLine& args) {
  for (const std::string& e : args.entries()) {
    // Entries with a leading dash are passed over, and the empty test comes first because front()
    // on an empty string is not allowed.
    if (e.empty() || e.front() == '-') continue;
    // The suffix test ignores case and needs at least one character before it: "order.CSV" counts,
    // a bare ".csv" of four characters does not.
    const bool csv = e.size() > 4 && SameText(std::string_view(e).substr(e.size() - 4), ".csv");
    // An absolute path is taken whatever its extension, e.g. "/home/u/list.txt"; a relative name
    // must end in .csv and contain no '=', so "FileName=a.csv" stays a valued switch while "a.csv"
    // is returned.
    if (e.front() == '/' || (csv && e.find('=') == std::string::npos)) return e;
  }
  return {};
}

// Returned word for word, with no paths or values filled in; the exit codes it lists are the
// ClientExit values 0 to 4, and most switches it names are read by ProcessCommandLine and
// RunDatabaseExport, so a change there belongs here too.
std::string ClientHelpText() {
  return R"(tonvel-client: the ordering client of the paint wholesaler's B2B system.

Usage: tonvel-client [FILE.csv] [SWITCH ...] [Batch] [JOB ...]

Without switches it opens the main window. A CSV file named on the command
line (as "Otevřít v aplikaci" of the file manager does) opens the import of
an order from that file with its preview. Switches are bare words or a name
and a value joined by "="; their letter case does not matter.

  Batch                 no windows and no dialogs: messages go to the daily
                        log (no display needed)
  ServerURL=URL         address of the ordering service; kept in the settings
  CAFile=FILE           an extra CA to trust for this run (not kept)
  Username=NAME         user name (default: the default profile's)
  Password=TEXT         password; visible to other users of the machine, so
                        the log warns; prefer one of the sources below
  PasswordFile=FILE     password from the first line of FILE (readable by
                        its owner only)
  --help, -h            this text
  --version             the program's version

The password may also come from the environment variable TONVEL_PASSWORD
(removed once read) or, under the service manager, from the credential
"tonvel-password" ($CREDENTIALS_DIRECTORY/tonvel-password, LoadCredential=).

Unattended jobs (with Batch; without it the window runs the job and closes):

  Export-DB FileName=FILE [DataFormat=US] [ExportHeader=1] [Encoding=UTF8]
      logs in (downloading the goods database when it is stale) and writes
      the goods database with the customer's prices to FILE (default
      TEMP/export-db.csv in the program's folder). DataFormat=US writes ","
      between columns and "." in numbers, any other value ";" and ",";
      ExportHeader=1 adds the header line; Encoding=UTF8 writes UTF-8 with a
      byte-order mark, otherwise Windows-1250.

  Import-Order FileName=FILE [ImportFormat=CZ|SK|US] [ImportLineType=EAN|Zkr2]
               [ImportHeader=1]
               [Export-Order ExportFileName=FILE [ExportLineType=21|22|23]
                [ExportFormat=CZ|SK|US] [ExportHeader=1] [Encoding=UTF8]]
               [Export-DB ExportFileName=FILE ...]
               [Send-Order [OrderRef=TEXT] [SalesNote=TEXT] [ShippingNote=TEXT]
                [ShippingRequired=1] [ShippingDate=YYYY-MM-DD]]
      logs in, merges every line of the order file it recognises into a
      cart of its own, writes the lines it could not take to
      Orders/ErrorLog.txt, recalculates the cart online and, with
      Send-Order, sends and archives the order; Export-Order writes the
      recalculated cart, Export-DB the goods database with its prices.

Exit codes of a job:
  0  done
  1  nothing sent or written: the login was refused, no usable line, the
     recalculation, the export or the sending failed, or the server demands
     a new program version (the reason is in the daily log)
  2  done, but some lines of the order file were skipped (Import-Order),
     or the command line could not be used
  3  the outcome is not known: an order was sent and no answer came; the
     next run asks the server whether it arrived before it sends anything
     again
  4  another instance of the program holds the same folder; nothing was done

Environment:
  TONVEL_HOME           the folder the program keeps its files in
  TONVEL_PASSWORD       the password of an unattended job
  TONVEL_KEYS           the table key file

Files:
  the program's folder: beside the executable when that folder is writable
  (a build or a portable installation); installed with the package manager
  ~/.local/share/tonvel-client ($XDG_DATA_HOME/tonvel-client); TONVEL_HOME
  overrides both. In it: DB/ (goods database, profiles, settings), Log/
  (daily logs), Orders/ (saved orders, ErrorLog.txt), Updates/ (downloaded
  program versions).
  /etc/tonvel/table-keys.json: the table keys (when none lies beside the
  executable).
)";
}

} // namespace tonvel
