#pragma once
// A fresh, recording host for each test, with its streams kept in memory, and
// a scratch folder that goes away after the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cad/host.h"
#include "cad/testing.h"

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        cad::host::Options options;
        options.commandLine = &transcript;
        options.windows = &windows;
        options.echoPrompts = false;
        cad::host::Start(options);
        cadtest::ResetHost();
        cadtest::StartRecording();
        char pattern[] = "/tmp/platform_rt.XXXXXX";
        scratch = mkdtemp(pattern);
        setenv("CADHOST_REGISTRY", (scratch / "registry.reg").c_str(), 1);
    }
    void TearDown() override {
        // Unloads every module, locked ones too; the next test starts afresh.
        cad::host::Stop();
        std::error_code ec;
        std::filesystem::permissions(scratch, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(scratch, ec);
    }

    // Starts the host again, echoing prompts into the transcript.
    void EchoPrompts(bool echo) {
        cad::host::Options options;
        options.commandLine = &transcript;
        options.windows = &windows;
        options.echoPrompts = echo;
        cad::host::Start(options);
    }

    std::string WriteFile(const std::string& name, const std::string& content) {
        std::filesystem::path path = scratch / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::ostringstream transcript;
    std::ostringstream windows;
    std::filesystem::path scratch;
};
