/*
 * Calls the C entry points and the object-name check as a client would, comparing return codes,
 * summaries and the callback's JSON with fixed expectations. Three tables drive the checks of
 * configurations, service addresses and object names, one row per rule, while plain tests cover
 * the batch calls. The batch tests move no file: one runs without a configuration, the other hands
 * over lists that cannot be read. An installed configuration outlives the test that set it, so the
 * test that needs an unconfigured library clears it first.
 */
#include "platform/fstow/ObjectName.h"
#include "platform/fstow/fstow.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// The result points into `value` and copies nothing, so the characters must outlive every use of
// the record; string literals do.
FstowText text(const char* value)
{
    return {value, static_cast<int64_t>(std::strlen(value))};
}

StowServerConfig validConfig()
{
    // The braces zero the whole record, which leaves tenantId as a null pointer with length 0, the
    // form of an empty text.
    StowServerConfig config{};
    config.storageCode = 2;
    config.surl = text("127.0.0.1:1");
    config.saccount = text("account");
    config.spwd = text("password");
    config.sbuck = text("bucket");
    config.flag = 1;
    std::memcpy(config.dkey, "key", 3);
    config.dkeyLength = 3;
    return config;
}

struct ConfigCase {
    const char* name;
    // Changes one thing in a valid record, so that a refusal can be traced to that change. The
    // lambdas in the table capture nothing and therefore convert to this plain function pointer.
    void (*spoil)(StowServerConfig&);
    bool taken;
};

class ConfigStowServerTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigStowServerTest, RefusesWhatCannotServe)
{
    StowServerConfig config = validConfig();
    GetParam().spoil(config);
    EXPECT_EQ(ConfigStowServer(&config) == 0, GetParam().taken);
}

// Codes 0 and 5 lie just outside the range 1 to 4. A key length of 1025 fills the field exactly
// and is taken, while 1026 would read past it. A null pointer with length 4 is a malformed text;
// with length 0 it is a proper empty text, refused for surl because an address is required.
INSTANTIATE_TEST_SUITE_P(Fstow, ConfigStowServerTest,
    ::testing::Values(ConfigCase{"valid", [](StowServerConfig&) {}, true},
                      ConfigCase{"fastDfsCode", [](StowServerConfig& c) { c.storageCode = 4; }, true},
                      ConfigCase{"codeZero", [](StowServerConfig& c) { c.storageCode = 0; }, false},
                      ConfigCase{"codeFive", [](StowServerConfig& c) { c.storageCode = 5; }, false},
                      ConfigCase{"keyFillsItsField", [](StowServerConfig& c) { c.dkeyLength = FSTOW_DKEY_CAPACITY; }, true},
                      ConfigCase{"keyLongerThanItsField", [](StowServerConfig& c) { c.dkeyLength = FSTOW_DKEY_CAPACITY + 1; }, false},
                      ConfigCase{"negativeLength", [](StowServerConfig& c) { c.spwd.length = -1; }, false},
                      ConfigCase{"nullWithLength", [](StowServerConfig& c) { c.sbuck = {nullptr, 4}; }, false},
                      ConfigCase{"noAddress", [](StowServerConfig& c) { c.surl = {nullptr, 0}; }, false}),
    CaseName());

struct AddressCase {
    const char* name;
    const char* address;
    bool taken;
};

class ServiceAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServiceAddressTest, PlainHttpOnlyOnLoopback)
{
    StowServerConfig config = validConfig();
    config.surl = text(GetParam().address);
    EXPECT_EQ(ConfigStowServer(&config) == 0, GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(Fstow, ServiceAddressTest,
    ::testing::Values(AddressCase{"hostAndPortMeanHttps", "storage.example.com:9000", true},
                      AddressCase{"https", "https://storage.example.com", true},
                      AddressCase{"httpsInCapitals", "HTTPS://storage.example.com", true},
                      AddressCase{"httpElsewhere", "http://storage.example.com", false},
                      AddressCase{"httpInCapitalsElsewhere", "HTTP://storage.example.com:80/", false},
                      AddressCase{"httpToAPrivateAddress", "http://192.168.1.20:9000", false},
                      AddressCase{"httpLoopbackLookalike", "http://127.0.0.1.example.com", false},
                      AddressCase{"httpUserInfoHidingTheHost", "http://127.0.0.1@storage.example.com", false},
                      AddressCase{"httpLoopback", "http://127.0.0.1:8080", true},
                      AddressCase{"httpLoopbackRange", "http://127.3.0.9:8080", true},
                      AddressCase{"httpLocalhost", "http://LocalHost:8080/", true},
                      AddressCase{"httpIpv6Loopback", "http://[::1]:8080", true},
                      AddressCase{"otherScheme", "ftp://127.0.0.1", false},
                      AddressCase{"unreadable", "http://", false}),
    CaseName());

TEST(Fstow, NullConfigurationIsRefused)
{
    EXPECT_NE(ConfigStowServer(nullptr), 0);
}

// Copies each JSON text, since the pointer is valid during the call only. The vector needs no lock
// because the library reports one file at a time, and the test reads it after the batch call has
// returned.
int collect(void* results, int, const char* json)
{
    static_cast<std::vector<std::string>*>(results)->push_back(json);
    return 0;
}

TEST(Fstow, UnconfiguredLibraryFailsEveryFileAndCountsUnreadableElements)
{
    // A refused configuration clears whatever an earlier test installed.
    ASSERT_NE(ConfigStowServer(nullptr), 0);
    // The first element is readable and fails for want of a configuration, giving FailedNumbers 1.
    // The second has a text as its index and the third is a bare number, giving UnresolveNumbers
    // 2; neither is reported, so one callback result is expected.
    const std::string list =
        R"({"objs":[{"fileIndex":0,"localFilePath":"/nowhere/a","remoteFileName":"x/a"},{"fileIndex":"one"},7]})";
    const FstowText batch = text("batch");
    const FstowText listText = {list.data(), static_cast<int64_t>(list.size())};
    std::vector<std::string> results;
    const std::string summary = ParallelUploadFiles(&batch, &listText, &collect, &results);
    EXPECT_EQ(summary, R"({"FailedNumbers":1,"UnresolveNumbers":2,"ErrInfo":"the file storage is not configured"})");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], R"({"Objs":[{"State":0,"Info":"the file storage is not configured","FileIndex":0}]})");
}

TEST(Fstow, CancelOfABatchThatDoesNotRunChangesNothing)
{
    const FstowText unknown = text("no-such-batch");
    // An id that was never started and a null id, which reads as empty, are both answered as not
    // running.
    EXPECT_NE(CancelStowBatch(&unknown), 0);
    EXPECT_NE(CancelStowBatch(nullptr), 0);
}

TEST(Fstow, UnreadableListIsOneUnresolvedFailure)
{
    const FstowText batch = text("batch");
    const uint8_t flag = 1;
    // Besides plain text, the lists are 1,048,576 opening brackets and a well-formed nest 100,000
    // levels deep. A parser that calls itself for each level could exhaust the stack on these, so
    // the test demands an ordinary "cannot be read" summary instead of a crash.
    for (const std::string& unreadable : {std::string("not a list"), std::string(1 << 20, '['),
                                          "{\"objs\":" + std::string(100000, '[') + std::string(100000, ']') + "}"}) {
        const FstowText list = {unreadable.data(), static_cast<int64_t>(unreadable.size())};
        const std::string summary = ParallelDownloadFiles(&batch, &list, &flag, nullptr, nullptr);
        EXPECT_EQ(summary, R"({"FailedNumbers":0,"UnresolveNumbers":1,"ErrInfo":"the transfer list cannot be read"})")
            << unreadable.substr(0, 20);
    }
}

struct NameCase {
    const char* name;
    // A std::string and not a C string, so that a row can hold a name with a NUL byte inside.
    std::string remote;
    bool safe;
};

class ObjectNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ObjectNameTest, KeepsObjectsInTheirPlace)
{
    std::string reason;
    EXPECT_EQ(kelto::fstow::ObjectName::isSafe(GetParam().remote, reason), GetParam().safe) << reason;
}

// Two dots are refused as a whole component, as in "att/../x", but allowed inside a name such as
// "bracket..v2.dwg". The explicit length 7 counts a, t, t, /, x, NUL and y; without it the string
// would end at "att/x" and the row would test a harmless name.
INSTANTIATE_TEST_SUITE_P(Fstow, ObjectNameTest,
    ::testing::Values(NameCase{"attachmentForm", "att-1/0123abcd/bracket.dwg", true},
                      NameCase{"fastDfsForm", "group1/M00/0a/1b/0a1b2c.dwg", true},
                      NameCase{"dotsInsideAName", "att/u/bracket..v2.dwg", true},
                      NameCase{"parent", "att/../x", false},
                      NameCase{"leadingSlash", "/att/x", false},
                      NameCase{"trailingSlash", "att/x/", false},
                      NameCase{"nulByte", std::string("att/x\0y", 7), false}),
    CaseName());

} // namespace
