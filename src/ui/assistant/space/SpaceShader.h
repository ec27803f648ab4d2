#pragma once

// The orb's shaders: a full-view quad and the marble with its star field.
extern const char *const spaceVertexSource;
extern const char *const sphereFragmentSource;
