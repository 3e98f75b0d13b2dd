// The constants of the SGP4 model, in one place: those of the near-Earth
// equations with the names of Spacetrack Report No. 3 (AE = 1 Earth
// radius, the minute as time unit; many digits are the classic program's
// and its results depend on them), Kepler's tolerance and passes, and
// those of the deep-space equations with the names of "Revisiting
// Spacetrack Report #3" (the same WGS-72 gravity model).
#pragma once

#include "core/Earth.h"

namespace zentrack {

// The near-Earth model.
namespace sgp4 {
constexpr double XKE = 0.0743669161;
constexpr double XKMPER = EarthRadiusKm;
constexpr double AE = 1.0;
constexpr double CK2 = 0.000541308;
constexpr double CK2_1_5 = 0.000811962;   // 1.5 CK2
constexpr double CK2_0_75 = 0.000405981;  // 0.75 CK2
constexpr double CK2_3 = 0.001623924;     // 3 CK2
constexpr double CK4_1_25 = 7.762359374999998e-07;
constexpr double A3OVK2 = 0.004690139440023056;
constexpr double S = 1.0122292801892716;
constexpr double QOMS2T_ROOT = 0.006584997024992416;
constexpr double QOMS2T = QOMS2T_ROOT * QOMS2T_ROOT * QOMS2T_ROOT * QOMS2T_ROOT;
constexpr double TOTHRD = 0.6666666666666666;
constexpr double ONETHRD = 0.3333333333333333;
constexpr double C134_81 = 1.654320987654321;
constexpr double PERIGEE_220 = 1.034492841559484;
constexpr double VELOCITY_SCALE = 106.30225;
}  // namespace sgp4

// Kepler's equation of the near-Earth model (the classic tolerance; the
// revised model's 1e-12 is in its coefficients).
namespace sgp4 {
constexpr double KEPLER_TOLERANCE = 1e-10;
constexpr int KEPLER_PASSES = 10;
}  // namespace sgp4

// The deep-space model.
namespace sdp4 {
constexpr double pi = 3.14159265358979323846;
constexpr double twopi = 2.0 * pi;
constexpr double x2o3 = 2.0 / 3.0;

// The gravity model of the element sets (WGS-72 as the orbit code uses it).
constexpr double xke = sgp4::XKE;
constexpr double radiusearthkm = sgp4::XKMPER;
constexpr double j2 = 0.001082616;
constexpr double j3 = -0.00000253881;
constexpr double j4 = -0.00000165597;
constexpr double j3oj2 = j3 / j2;
constexpr double vkmpersec = radiusearthkm * xke / 60.0;

// The Earth's rotation, radians per minute.
constexpr double rptim = 4.37526908801129966e-3;

// Lunar and solar constants.
constexpr double zes = 0.01675, zel = 0.05490;
constexpr double zns = 1.19459e-5, znl = 1.5835218e-4;
constexpr double c1ss = 2.9864797e-6, c1l = 4.7968065e-7;
constexpr double zsinis = 0.39785416, zcosis = 0.91744867;
constexpr double zcosgs = 0.1945905, zsings = -0.98088458;

}  // namespace sdp4

}  // namespace zentrack
