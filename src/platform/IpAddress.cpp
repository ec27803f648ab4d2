/*
 * Decides from a host's text alone whether it is an address literal and whether it points at this
 * computer. Both public functions go through one parser, which yields the address family and its
 * network-order bytes, or no family for anything else.
 */
#include "platform/IpAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

enum class Family { none, v4, v6 };

struct Parsed
{
    Family family = Family::none;
    in_addr v4{};
    in6_addr v6{};
};

Parsed parse(const QString &host)
{
    Parsed parsed;
    QByteArray text = host.toLatin1();
    // Characters outside Latin-1 are replaced by the conversion, so only a host that survives the
    // round trip is judged.
    if (text.isEmpty() || QString::fromLatin1(text) != host)
        return parsed;
    if (text.contains(':')) {
        // The scope names an interface, not another address.
        if (const qsizetype percent = text.indexOf('%'); percent >= 0) {
            if (percent == text.size() - 1)
                return parsed;
            text.truncate(percent);
        }
        if (::inet_pton(AF_INET6, text.constData(), &parsed.v6) == 1)
            parsed.family = Family::v6;
    } else if (::inet_pton(AF_INET, text.constData(), &parsed.v4) == 1) {
        parsed.family = Family::v4;
    }
    return parsed;
}

bool isLoopbackV4(const unsigned char *bytes)
{
    return bytes[0] == 127;
}

} // namespace

bool IpAddress::isLiteral(const QString &host)
{
    return parse(host).family != Family::none;
}

bool IpAddress::isLoopback(const QString &host)
{
    const Parsed parsed = parse(host);
    switch (parsed.family) {
    case Family::none:
        return false;
    case Family::v4:
        return isLoopbackV4(reinterpret_cast<const unsigned char *>(&parsed.v4.s_addr));
    case Family::v6:
        if (IN6_IS_ADDR_LOOPBACK(&parsed.v6))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&parsed.v6) && isLoopbackV4(parsed.v6.s6_addr + 12);
    }
    return false;
}
