/*
 * Runs a table of host texts through isLiteral and isLoopback. Both judge the text exactly as
 * written: spaces are not trimmed, brackets are not removed and names are not looked up, so even
 * localhost is neither.
 */
#include "platform/IpAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(IpAddressTest, TellsAddressesFromNamesAndThisComputerFromOthers)
{
    struct Case
    {
        const char *host;
        bool literal;
        bool loopback;
    };
    const Case cases[] = {
        {"127.0.0.1", true, true},
        {"127.255.255.254", true, true},
        {"126.255.255.255", true, false},
        {"128.0.0.1", true, false},
        {"10.0.0.1", true, false},
        {"0.0.0.0", true, false},
        {"::1", true, true},
        {"0:0:0:0:0:0:0:1", true, true},
        {"::", true, false},
        {"::2", true, false},
        // 127.x mapped into IPv6 is still this computer; the old compatible form is not.
        {"::ffff:127.0.0.1", true, true},
        {"::FFFF:7f00:1", true, true},
        {"::ffff:10.0.0.1", true, false},
        {"::127.0.0.1", true, false},
        {"fe80::1%eth0", true, false},
        {"::1%lo", true, true},
        {"::1%", false, false},
        {"2001:db8::1", true, false},
        // Names, and what is neither.
        {"localhost", false, false},
        {"127.0.0.1.example.com", false, false},
        {"example.com", false, false},
        {"256.1.1.1", false, false},
        {"1.2.3.4.5", false, false},
        {"[::1]", false, false},
        {" 127.0.0.1", false, false},
        {"127.0.0.1 ", false, false},
        {"", false, false},
        {":::1", false, false},
    };
    for (const Case &c : cases) {
        const QString host = QString::fromLatin1(c.host);
        EXPECT_EQ(IpAddress::isLiteral(host), c.literal) << c.host;
        EXPECT_EQ(IpAddress::isLoopback(host), c.loopback) << c.host;
    }
    // A character beyond Latin-1 never makes an address.
    EXPECT_FALSE(IpAddress::isLiteral(QStringLiteral("127.0.0.\u0661")));
}

} // namespace
