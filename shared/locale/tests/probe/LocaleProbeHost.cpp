// Loads locale probe modules as a CAD host loads a plug-in and writes what
// each reports into a file:  locale_probe_host REPORT MODULE...
#include <dlfcn.h>

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s REPORT MODULE...\n", argv[0]);
        return 2;
    }
    std::ofstream report(argv[1]);
    for (int index = 2; index < argc; ++index) {
        void* module = ::dlopen(argv[index], RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            std::fprintf(stderr, "%s\n", ::dlerror());
            return 1;
        }
        using Report = const char* (*)();
        const auto probe = reinterpret_cast<Report>(::dlsym(module, "localeProbeReport"));
        if (!probe) {
            std::fprintf(stderr, "%s has no report\n", argv[index]);
            return 1;
        }
        report << "[" << argv[index] << "]\n" << probe();
    }
    return report.good() ? 0 : 1;
}
