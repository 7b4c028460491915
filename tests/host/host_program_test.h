/*
 * Gives each test a new temporary folder, which is the working folder of the programs it runs and
 * is removed afterwards. SetUp must run first, since it sets the folder and the environment that
 * Run hands to RunProcess. Files written by a test can therefore be named to the program by
 * relative path.
 */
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
        // The registry stays the first entry, because a batch test replaces it by index. The empty
        // value takes CADHOST_OPEN out of the child's environment.
        env = {{"CADHOST_REGISTRY", (scratch / "registry.reg").string()}, {"CADHOST_OPEN", ""}};
    }
    void TearDown() override {
        std::error_code ec;
        // With an error code this does not throw, so a failed removal does not fail the test.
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

    // The width and height a PNG file's header gives, or 0 x 0 for a file
    // that is no PNG.
    static std::pair<int, int> PngSize(const std::filesystem::path& path) {
        const std::string bytes = ReadFile(path);
        if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
            return {0, 0};
        auto word = [&](size_t at) {
            int value = 0;
            // The most significant byte comes first: 0, 0, 5, 0 gives 5 * 256 = 1280. The cast
            // keeps bytes above 127 from counting as negative.
            for (size_t i = 0; i < 4; ++i) value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
            return value;
        };
        return {word(16), word(20)};
    }

    std::filesystem::path scratch;
    std::vector<std::pair<std::string, std::string>> env;
};
