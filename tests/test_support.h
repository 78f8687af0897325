// Shared fixtures for the unit tests.
#pragma once

#include <string>

// A fresh working directory for the life of a test; the previous one comes back afterwards.
struct TempDir {
    std::string path;
    std::string previous;
    TempDir();
    ~TempDir();
};

void writeFile(const std::string &name, const std::string &contents);
std::string readFile(const std::string &name);
