#pragma once

#include <string>
#include <vector>

namespace stochord::cli {

using Arguments = std::vector<std::string>;

// Each subcommand gets the words after its name and returns the exit status:
// 0 success, 1 a failure of the work itself, 2 unusable arguments.
int runPreset(const Arguments& args);
int runGenerate(const Arguments& args);
int runShow(const Arguments& args);
int runExport(const Arguments& args);
int runImport(const Arguments& args);
int runRender(const Arguments& args);
int runPlay(const Arguments& args);

} // namespace stochord::cli
