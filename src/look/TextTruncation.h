#pragma once

// A title counts as cut off when its full height needs more than one point beyond the height
// it is given.
bool isTextTruncated(double fullHeight, double givenHeight);
