// Shared fixtures for the unit tests.
#include "test_support.h"

#include <unistd.h>
#include <cstdlib>
#include <string>

TempDir::TempDir() {
    char pattern[] = "/tmp/tollmarsh-test-XXXXXX";
    char *made = mkdtemp(pattern);
    path = made ? made : "/tmp";
    char here[4096];
    if (getcwd(here, sizeof here)) previous = here;
    if (chdir(path.c_str()) != 0) perror("chdir");
}

TempDir::~TempDir() {
    if (!previous.empty() && chdir(previous.c_str()) != 0) perror("chdir");
    std::string command = "rm -rf '" + path + "'";
    if (system(command.c_str()) != 0) perror("rm");
}

void writeFile(const std::string &name, const std::string &contents) {
    FILE *file = fopen(name.c_str(), "wb");
    if (!file) return;
    fwrite(contents.data(), 1, contents.size(), file);
    fclose(file);
}

std::string readFile(const std::string &name) {
    FILE *file = fopen(name.c_str(), "rb");
    if (!file) return "";
    std::string contents;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, n);
    fclose(file);
    return contents;
}
