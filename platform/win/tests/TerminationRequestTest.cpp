// SIGTERM to the process turns the descriptor readable instead of ending it.
#include "platform/win/TerminationRequest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace {

TEST(TerminationRequest, ASigtermBecomesReadableInsteadOfEndingTheProgram)
{
    std::string error;
    const int requests = kelto::win::terminationRequests(&error);
    ASSERT_GE(requests, 0) << error;
    EXPECT_EQ(kelto::win::terminationRequests(), requests);
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    pollfd watched{requests, POLLIN, 0};
    ASSERT_EQ(::poll(&watched, 1, 20000), 1);
    char byte = 0;
    EXPECT_EQ(::read(requests, &byte, 1), 1);
}

} // namespace
