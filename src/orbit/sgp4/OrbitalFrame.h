// From the osculating radius, its rates and the orientation of the orbit
// to position and velocity in the element set's equatorial frame, as both
// propagators (near-Earth and deep-space) end.
#pragma once

#include <cmath>

#include "core/Vector3.h"

namespace zentrack {

// The sine and cosine of the argument of latitude from a point (cosu, sinu)
// that has unit length but for rounding: scaled to unit length, where
// 1 / sqrt(1 + d) is 1 - d/2 to within 3/8 d^2 (UnitScaleError for |d|
// below UnitScaleLimit); the angle of the point (arctan of sinu over cosu)
// has exactly these.
constexpr double UnitScaleLimit = 1e-8;
constexpr double UnitScaleError = 3.75e-17;  // 3/8 UnitScaleLimit^2
inline void unitDirection(double sinu, double cosu, double& sinUnit, double& cosUnit) {
    const double normSq = sinu * sinu + cosu * cosu;
    if (std::fabs(normSq - 1.0) < UnitScaleLimit) {
        const double scale = 1.5 - 0.5 * normSq;
        sinUnit = sinu * scale;
        cosUnit = cosu * scale;
    } else {
        const double norm = std::sqrt(normSq);
        sinUnit = norm > 0.0 ? sinu / norm : 0.0;
        cosUnit = norm > 0.0 ? cosu / norm : 1.0;
    }
}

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
