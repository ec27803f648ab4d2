#pragma once

#include <QString>

// Seconds as a clock: "m:ss" below an hour, "h:mm:ss" from an hour on. The seconds are
// truncated toward zero; a negative value shows as "0:00", and one that is not finite or lies
// beyond the 64-bit range shows as "--:--".
QString durationText(double seconds);
