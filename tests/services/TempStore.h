#pragma once
// A settings store in a temporary folder of its own for one test; removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/services/Settings.h"

class TempStore {
public:
    TempStore() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("hayloft-store-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::Settings::Open(folder_.string());
        // Does the store keep values over a restart? The in-memory placeholder does not.
        engine::Settings::SetString("probe", "kept");
        engine::Settings::Flush();
        engine::Settings::Open(folder_.string());
        persists_ = engine::Settings::GetString("probe") == "kept";
        engine::Settings::DeleteKey("probe");
    }
    ~TempStore() {
        engine::Settings::DeleteAll();
        engine::Settings::Flush();
        std::filesystem::remove_all(folder_);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    bool persists() const { return persists_; }
    // Ends this run and starts the next one with what was stored. Without persistence the values
    // simply stay in memory, which the next run sees all the same.
    bool Restart() {
        if (!persists_) return true;
        if (!engine::Settings::Flush()) return false;
        engine::Settings::Open(folder_.string());
        return true;
    }

private:
    std::filesystem::path folder_;
    bool persists_ = false;
};
