// codesign --key PRIVATE_KEY.pem FILE...
// codesign --key PRIVATE_KEY.pem --tree INSTALL_ROOT
// Appends a code signature to each program or shared object, made with an
// Ed25519 private key (openssl genpkey -algorithm ed25519); the updater
// accepts files signed by the keys whose public halves it is given. With
// --tree, writes the signed list of every file's path and SHA-256 below the
// install root to "common/Update/CodeList.sig", which the administrator's
// publishing puts beside the manifest on the server.
#include "tools/codesign/CodeSigner.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int failed(const std::string& reason)
{
    std::fprintf(stderr, "codesign: %s\n", reason.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool tree = argc == 5 && std::strcmp(argv[3], "--tree") == 0;
    if (argc < 4 || std::strcmp(argv[1], "--key") != 0 || (std::strcmp(argv[3], "--tree") == 0 && !tree)) {
        std::fprintf(stderr, "usage: codesign --key PRIVATE_KEY.pem FILE...\n"
                             "       codesign --key PRIVATE_KEY.pem --tree INSTALL_ROOT\n");
        return 2;
    }
    CodeSigner signer;
    std::string reason;
    if (!signer.loadKey(argv[2], reason))
        return failed(reason);
    if (tree)
        return signer.signTree(argv[4], reason) ? 0 : failed(reason);
    int failures = 0;
    for (int i = 3; i < argc; ++i) {
        if (!signer.signFile(argv[i], reason)) {
            failed(reason);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
