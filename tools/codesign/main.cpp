// codesign --key PRIVATE_KEY.pem FILE...
// Appends a code signature to each program or shared object, made with an
// Ed25519 private key (openssl genpkey -algorithm ed25519); the updater
// accepts files signed by the keys whose public halves it is given.
#include "tools/codesign/CodeSigner.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4 || std::strcmp(argv[1], "--key") != 0) {
        std::fprintf(stderr, "usage: codesign --key PRIVATE_KEY.pem FILE...\n");
        return 2;
    }
    CodeSigner signer;
    std::string reason;
    if (!signer.loadKey(argv[2], reason)) {
        std::fprintf(stderr, "codesign: %s\n", reason.c_str());
        return 1;
    }
    int failures = 0;
    for (int i = 3; i < argc; ++i) {
        if (!signer.signFile(argv[i], reason)) {
            std::fprintf(stderr, "codesign: %s\n", reason.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
