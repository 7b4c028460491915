#pragma once
// Runs the host programs in a scratch folder of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "process_runner.h"

class HostProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/host_tests.XXXXXX";
        scratch = mkdtemp(pattern);
        env = {{"CADHOST_REGISTRY", (scratch / "registry.reg").string()}, {"CADHOST_OPEN", ""}};
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    std::string WriteFile(const std::string& name, const std::string& content) {
        std::filesystem::path path = scratch / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    ProcessResult Run(const std::string& program, std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), program);
        return RunProcess(args, input, scratch.string(), env);
    }

    std::filesystem::path scratch;
    std::vector<std::pair<std::string, std::string>> env;
};
