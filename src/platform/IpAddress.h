#pragma once

#include <QString>

// Address literals as hosts of web addresses give them (no brackets): dotted IPv4 or IPv6, an
// IPv6 scope ("%eth0") allowed. Names are never looked up.
namespace IpAddress {

// Whether `host` is an IPv4 or IPv6 address rather than a name.
bool isLiteral(const QString &host);
// Whether `host` is an address of this computer: 127.0.0.0/8, ::1 or 127.x mapped into IPv6
// (::ffff:127.0.0.1). A name, even "localhost", is not.
bool isLoopback(const QString &host);

} // namespace IpAddress
