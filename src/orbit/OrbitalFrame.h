// From the osculating radius, its rates and the orientation of the orbit
// to position and velocity in the element set's equatorial frame, as both
// propagators (near-Earth and deep-space) end.
#pragma once

#include "core/ProgramState.h"

namespace zentrack {

// radiusKm: the distance; rdot and rfdot: the radial and transverse rates
// (Earth radii per minute), turned to km/s by velocityScale; the sines and
// cosines of the argument of latitude, the node and the inclination.
inline void positionAndVelocity(double radiusKm, double rdot, double rfdot, double velocityScale, double sinu,
                                double cosu, double sinNode, double cosNode, double sinInc, double cosInc,
                                Vector3& position, Vector3& velocity) {
    const double XMX = -sinNode * cosInc;
    const double XMY = cosNode * cosInc;
    const double UX = XMX * sinu + cosNode * cosu;
    const double UY = XMY * sinu + sinNode * cosu;
    const double UZ = sinInc * sinu;
    const double VX = XMX * cosu - cosNode * sinu;
    const double VY = XMY * cosu - sinNode * sinu;
    const double VZ = sinInc * cosu;
    position = {radiusKm * UX, radiusKm * UY, radiusKm * UZ};
    velocity = {(rdot * UX + rfdot * VX) * velocityScale, (rdot * UY + rfdot * VY) * velocityScale,
                (rdot * UZ + rfdot * VZ) * velocityScale};
}

}  // namespace zentrack
