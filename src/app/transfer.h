// `coopraid export --out FILE` and `coopraid import FILE` (with --data-dir and --content).
#pragma once
#include <string>
#include <vector>

struct TransferOptions {
    std::string command;  // "export" or "import"
    std::string file;     // export: --out FILE; import: FILE
    std::string dataDir;
    std::string contentDir;
};

bool ParseTransferOptions(const std::vector<std::string>& args, TransferOptions& out, std::string& error);
// Exit codes: 0 done, 1 refused (the save unchanged), 2 bad command line, 3 bad content.
int RunExport(const TransferOptions& opt);
int RunImport(const TransferOptions& opt);
