#pragma once
// zorvell-fit run as a script runs it: a shell command line, its standard
// output read line by line, its standard error kept in a file of its own.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace zorvell::test {

struct FitProcess {
    int exitCode = -1;
    std::vector<std::string> out;  // one line each, without its line end
    std::string err;
};

// `args` goes to the shell after the program's path, redirections included.
inline FitProcess RunZorvellFit(const std::string& args) {
    static int runs = 0;
    const std::string errPath =
        ::testing::TempDir() + "zorvell_fit_err_" + std::to_string(getpid()) + "_" + std::to_string(++runs);
    const std::string command = std::string(ZORVELL_FIT) + " " + args + " 2>" + errPath;
    FitProcess r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) r.out.push_back(line);
    std::ifstream err(errPath);
    r.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::remove(errPath.c_str());
    return r;
}

}  // namespace zorvell::test
