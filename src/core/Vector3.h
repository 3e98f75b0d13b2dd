// A vector in space (km or km/s) and its scalar product.
#pragma once

namespace zentrack {

struct Vector3 {
    double x = 0, y = 0, z = 0;
};

inline double dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace zentrack
