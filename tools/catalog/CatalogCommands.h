#pragma once

#include <ostream>
#include <string>
#include <vector>

// The command line of the catalog tool: validate, version, seed, publish and serve. Returns the
// exit status: 0 done, 1 the catalog has faults or a file could not be written, 2 a usage error.
class CatalogCommands {
public:
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

private:
    static int _validate(const std::string& dir, std::ostream& out, std::ostream& err);
    static int _version(const std::string& dir, std::ostream& out, std::ostream& err);
    static int _seed(const std::string& dir, const std::string& zip, const std::string& profile,
                     std::ostream& out, std::ostream& err);
    static int _publish(const std::string& dir, const std::string& site, std::ostream& out,
                        std::ostream& err);
    static int _serve(const std::string& dir, int port, std::ostream& out, std::ostream& err);
};
