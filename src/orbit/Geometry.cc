#include "orbit/Geometry.h"

#include <cmath>

#include "orbit/sgp4/Sgp4.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

using namespace angle;

namespace {

// Latitude below which the node search takes 1-second steps (the
// single-precision value of 0.3 degrees).
constexpr double FineSearchLatitude = 0.30000001192092896;
// The Vga640x480 footprint scale (single-precision 1.4).
constexpr double VgaFootprintScale = 1.399999976158142;

double radiusOf(const Vector3& r) { return std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z); }

// Geocentric latitude in degrees of a point at radiusKm.
double latitudeOf(const Vector3& r, double radiusKm) { return arcSine(r.z / radiusKm) * DegreesPerRadian; }

// The latitude of the element set's satellite at e seconds since the
// epoch; unlike the longitude it does not depend on the Earth's rotation.
double elementLatitude(const Sgp4State& sgp4, DeepSpaceIntegrator& integrator, double e) {
    const Vector3 r = propagateSgp4(sgp4, integrator, e / 60.0).satellitePositionKm;
    return latitudeOf(r, radiusOf(r));
}

// The sine and cosine of a latitude in degrees.
struct LatitudeSinCos {
    double sin, cos;
};
LatitudeSinCos sinCosOfLatitude(double latitudeDeg) {
    const double b = latitudeDeg * ClassicRadiansPerDegree;
    return {std::sin(b), std::cos(b)};
}

Vector3 pointAtLatitude(double hours, LatitudeSinCos b, double radiusKm) {
    const double h = hours * RadiansPerHour;
    return {radiusKm * b.cos * std::cos(h), radiusKm * b.cos * std::sin(h), radiusKm * b.sin};
}

LookAngles lookAnglesAtLatitude(double rightAscensionHours, double declinationDeg, double siteLongitudeDeg,
                                LatitudeSinCos site, double siderealAngle) {
    const double H = siderealAngle - rightAscensionHours * RadiansPerHour + siteLongitudeDeg * ClassicRadiansPerDegree;
    const double D = declinationDeg * ClassicRadiansPerDegree;
    const double sinH = std::sin(H), cosH = std::cos(H);
    const double sinD = std::sin(D), cosD = std::cos(D);
    const double sinB = site.sin, cosB = site.cos;
    const double y = sinH * cosD;
    const double x = cosD * sinB * cosH - cosB * sinD;
    // Azimuth from south through west, turned to north through east.
    LookAngles a;
    a.azimuthDeg = (arcTanFullCircle(y, x) - Pi) * DegreesPerRadian;
    if (a.azimuthDeg < 0) a.azimuthDeg += 360.0;
    a.elevationDeg = arcSine(sinB * sinD + cosB * cosD * cosH) * DegreesPerRadian;
    return a;
}

}  // namespace

SubSatellitePoint subSatellitePoint(const Vector3& r, double siderealAngle) {
    SubSatellitePoint p;
    p.radiusKm = radiusOf(r);
    double lon = reduceTwoPi(arcTanSigned(r.y, r.x) - siderealAngle);
    if (lon > Pi) lon -= TwoPi;
    p.longitudeDeg = lon * DegreesPerRadian;
    p.latitudeDeg = latitudeOf(r, p.radiusKm);
    return p;
}

double siteSiderealHours(double longitudeDeg, double siderealAngle) {
    double h = siderealAngle * HoursPerRadian + longitudeDeg / 15.0;
    if (h < 0) h += 24.0;
    return h;
}

Vector3 pointOnSphere(double hours, double latitudeDeg, double radiusKm) {
    return pointAtLatitude(hours, sinCosOfLatitude(latitudeDeg), radiusKm);
}

TopocentricDirection topocentricDirection(const Vector3& point, const Vector3& site) {
    const double dx = point.x - site.x, dy = point.y - site.y, dz = point.z - site.z;
    TopocentricDirection d;
    d.rangeKm = std::sqrt(dx * dx + dy * dy + dz * dz);
    d.rightAscensionHours = arcTanFullCircle(dy, dx) * HoursPerRadian;
    d.declinationDeg = arcSine(dz / d.rangeKm) * DegreesPerRadian;
    return d;
}

LookAngles lookAngles(double rightAscensionHours, double declinationDeg, double siteLongitudeDeg,
                      double siteLatitudeDeg, double siderealAngle) {
    return lookAnglesAtLatitude(rightAscensionHours, declinationDeg, siteLongitudeDeg, sinCosOfLatitude(siteLatitudeDeg),
                                siderealAngle);
}

void setInstant(OrbitPosition& p, JulianDay instant) {
    p.currentJulianDay = instant;
    p.currentHoursUt = hoursOfDayUt(instant);
    p.siderealAngle = greenwichSiderealAngle(instant, p.currentHoursUt);
}

ObserverView observerGeometry(const Site& site, const Vector3& pointKm, double siderealAngle) {
    // The site's latitude enters both its position and the look angles.
    const LatitudeSinCos latitude = sinCosOfLatitude(site.siteLatitudeDeg);
    const double hours = siteSiderealHours(site.siteLongitudeDeg, siderealAngle);
    const Vector3 sitePosition = pointAtLatitude(hours, latitude, site.siteRadiusKm);
    const TopocentricDirection d = topocentricDirection(pointKm, sitePosition);
    const LookAngles a =
        lookAnglesAtLatitude(d.rightAscensionHours, d.declinationDeg, site.siteLongitudeDeg, latitude, siderealAngle);
    return ObserverView{d.rangeKm, a.elevationDeg, a.azimuthDeg};
}

LocatedSatellite locateElementSatellite(const Sgp4State& sgp4, double e) {
    DeepSpaceIntegrator fromEpoch;
    return locateElementSatellite(sgp4, fromEpoch, e);
}

LocatedSatellite locateElementSatellite(const Sgp4State& sgp4, DeepSpaceIntegrator& integrator, double e) {
    LocatedSatellite located;
    located.propagated = propagateSgp4(sgp4, integrator, e / 60.0);
    const JulianDay instant = sgp4.elements().epochJulianDay + e / 86400.0;
    located.siderealAngle = greenwichSiderealAngle(instant, hoursOfDayUt(instant));
    located.point = subSatellitePoint(located.propagated.satellitePositionKm, located.siderealAngle);
    return located;
}

std::optional<double> findAscendingNode(const Sgp4State& sgp4, double t) {
    DeepSpaceIntegrator integrator;
    return findAscendingNode(sgp4, integrator, t);
}

std::optional<double> findAscendingNode(const Sgp4State& sgp4, DeepSpaceIntegrator& integrator, double t) {
    // A crossing lies within one revolution; a search that runs much
    // longer has met an orbit that stays in the equator plane.
    const double limit = 1.5 * 86400.0 / sgp4.elements().meanMotionRevDay;
    const double start = t;
    double lat = elementLatitude(sgp4, integrator, t);
    const bool backward = lat >= 0;
    double p = lat, previousT = t;
    while (backward ? lat >= 0 : lat <= 0) {
        if (!(std::fabs(t - start) <= limit)) return std::nullopt;
        p = lat;
        const double step = std::fabs(p) > FineSearchLatitude ? 5.0 * std::fabs(p) : 1.0;
        previousT = t;
        t = backward ? t - step : t + step;
        lat = elementLatitude(sgp4, integrator, t);
    }
    // The latitude goes through 0 between the last two trial times.
    const double q = lat;
    return t - q * (t - previousT) / (q - p);
}

ElementSetTiming setUpOrbitTiming(const Sgp4State& sgp4) {
    const double n = sgp4.elements().meanMotionRevDay;
    ElementSetTiming result;
    DeepSpaceIntegrator integrator;
    auto withoutSearch = [&] {
        result.periodSeconds = 86400.0 / n;
        result.timing.nodalRate = n * TwoPi / 86400.0;
        result.timing.referenceNodeSeconds = 0;
        // The epoch must be computable, as the search would have found.
        propagateSgp4(sgp4, integrator, 0);
        return result;
    };
    if (n < 2.0) return withoutSearch();
    const std::optional<double> t1 = findAscendingNode(sgp4, integrator, 0);
    const double t = std::floor(86400.0 / n + 0.5);
    const std::optional<double> t2 = t1 ? findAscendingNode(sgp4, integrator, t) : std::nullopt;
    if (!t1 || !t2 || !(*t2 > *t1)) return withoutSearch();
    result.timing.referenceNodeSeconds = *t1;
    result.periodSeconds = *t2 - *t1;
    result.timing.nodalRate = TwoPi / result.periodSeconds;
    return result;
}

void detectNodeCrossing(NodeDetection& nd, const OrbitPosition& position, double e, double metAtEpochSeconds) {
    const double B = position.subLatitude;
    const double L = position.subLongitude;
    if (nd.havePrevious) {
        const double Bp = nd.previousLatitude;
        const double dt = e - nd.previousTime;
        const double f = (B == Bp) ? 0.0 : B / (B - Bp);
        auto setNode = [&](NodeCrossing& node) {
            // Unwrap the previous longitude to the side of this one, so that
            // a crossing of the date line interpolates near 180, not near 0.
            double Lp = nd.previousLongitude;
            if (L - Lp > 180.0) Lp += 360.0;
            else if (L - Lp < -180.0) Lp -= 360.0;
            double lon = L - (L - Lp) * f;
            if (lon > 180.0) lon -= 360.0;
            else if (lon <= -180.0) lon += 360.0;
            node.longitudeDeg = lon;
            node.timeSeconds = e - dt * f + metAtEpochSeconds;
            node.dayNumber = std::floor(node.timeSeconds / 86400.0);
            node.orbitNumber = position.orbitNumber;
        };
        if (B >= 0 && Bp < 0) setNode(nd.ascendingNode);
        if (B < 0 && Bp >= 0) setNode(nd.descendingNode);
    }
    nd.previousTime = e;
    nd.previousLatitude = B;
    nd.previousLongitude = L;
    nd.havePrevious = true;
}

Visibility computeVisibilityRadius(const Site& site, double orbitRadiusKm, const DisplayConfig& display) {
    // Trial points lie on the site's great circle through the poles, at the
    // angular distance d from the site towards the equator, at the orbit's
    // radius; their elevation falls from 90 degrees overhead (d = 0) to -90
    // on the far side (d = 180). Halving the interval finds the distance
    // where it passes 0, from whichever side the trials come. The result
    // does not depend on the sidereal angle; 0 is taken.
    const double s = site.siteLatitudeDeg >= 0 ? 1.0 : -1.0;
    const double hours = siteSiderealHours(site.siteLongitudeDeg, 0.0);
    double low = 0.0, high = 180.0, d = 0.0;
    for (int trial = 0; trial < 60; ++trial) {
        d = (low + high) / 2.0;
        const Vector3 point = pointOnSphere(hours, site.siteLatitudeDeg - s * d, orbitRadiusKm);
        const double elevation = observerGeometry(site, point, 0.0).elevationDeg;
        if (std::fabs(elevation) <= 0.05) break;
        if (elevation > 0) low = d;
        else high = d;
    }
    Visibility v;
    v.visibilityRadiusDeg = std::floor(d + 1.5);
    if (display.kind == Vga640x480) v.visibilityRadiusDeg *= VgaFootprintScale;
    const double ry = v.visibilityRadiusDeg * 640.0 / 360.0;
    const double rx = v.visibilityRadiusDeg / (display.circleAspect * VgaFootprintScale * 360.0) * 640.0;
    for (int k = 0; k < 360; ++k) {
        const double a = k * ClassicRadiansPerDegree;
        Int16 x = roundToInt16(std::cos(a) * rx);
        if (x >= 640) x = static_cast<Int16>(x - 640);
        if (x < 0) x = static_cast<Int16>(x + 640);
        v.footprintOffsetX[k] = x;
        v.footprintOffsetY[k] = roundToInt16(std::sin(a) * ry);
    }
    return v;
}

}  // namespace zentrack
