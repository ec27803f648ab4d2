/*
 * Decides whether text is cut off, strictly: 21 against 20 still fits.
 */
#include "look/TextTruncation.h"

bool isTextTruncated(double fullHeight, double givenHeight)
{
    return fullHeight > givenHeight + 1.0;
}
