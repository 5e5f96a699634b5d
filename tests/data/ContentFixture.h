// A private copy of the authored data in a temporary folder, for tests that break it on purpose.
// ContentCopy(true) copies every authored folder (animators, sprites, sound recipes, screens), so the
// whole game can start from it.
#pragma once
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "data/ContentLoader.h"

// Owns its folder: the constructor creates it and the destructor deletes it, so paths from dir,
// File and Path are good only while the object lives.
class ContentCopy {
public:
    explicit ContentCopy(bool everything = false) {
        // The process id keeps parallel test processes apart, and the counter separates copies
        // within one process.
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("coopraid_content_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // A folder left by an earlier process with the same id would mix old files into the copy.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "data");
        std::filesystem::copy(std::filesystem::path(DefaultContentDir()) / "data", root_ / "data",
                              std::filesystem::copy_options::recursive);
        if (everything)
            for (const char* folder : {"animators", "sprites", "sounds", "screens"})
                std::filesystem::copy(std::filesystem::path(DefaultContentDir()) / folder, root_ / folder,
                                      std::filesystem::copy_options::recursive);
    }
    ~ContentCopy() {
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Two objects sharing one root_ would both delete it.
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    std::string dir() const { return root_.string(); }
    std::filesystem::path File(const std::string& name) const { return root_ / "data" / name; }
    std::filesystem::path Path(const std::string& relative) const { return root_ / relative; }

    // Parses the file, lets change alter the tree in place and writes it back. The inner scope
    // closes the input before the same file is opened for writing, which empties it.
    void Edit(const std::string& file, const std::function<void(nlohmann::json&)>& change) const {
        nlohmann::json j;
        {
            std::ifstream in(File(file));
            in >> j;
        }
        change(j);
        std::ofstream out(File(file));
        out << j.dump(2);
    }
    // Skips the JSON library, so text that does not parse can be written too.
    void WriteRaw(const std::string& file, const std::string& text) const {
        std::ofstream out(File(file));
        out << text;
    }
    void Remove(const std::string& file) const { std::filesystem::remove(File(file)); }

private:
    std::filesystem::path root_;
};
