#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace test_support {

struct Program_Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program with exactly the given environment (and the sanitiser settings
// of this one) and standard input (in working_dir when one is given), and collects its exit status and both output
// streams.
inline Program_Result Run_Program(const std::string& program, const std::vector<std::string>& args,
                                  const std::map<std::string, std::string>& environment, const std::string& input = {},
                                  const std::string& working_dir = {}) {
    Temp_Dir io;
    Write_Bytes(io.File("in"), input);
    const std::string in_path = io.File("in"), out_path = io.File("out"), err_path = io.File("err");
    // Everything the child needs is built before the fork: in a test with
    // threads, memory allocated in the child can wait forever for a lock another
    // thread held at the fork.
    std::vector<std::string> storage{program};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_storage;
    for (const auto& [k, v] : environment) env_storage.push_back(k + "=" + v);
    // A sanitised build's settings reach the program too, so its reports stop it.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name); value && !environment.count(name))
            env_storage.push_back(std::string(name) + "=" + value);
    std::vector<char*> envp;
    for (auto& s : env_storage) envp.push_back(s.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open(in_path.c_str(), O_RDONLY);
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (!working_dir.empty() && ::chdir(working_dir.c_str()) != 0) ::_exit(126);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    Program_Result result;
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    result.out = Read_Bytes(out_path);
    result.err = Read_Bytes(err_path);
    return result;
}

}  // namespace test_support
