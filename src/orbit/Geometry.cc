#include "orbit/Geometry.h"

#include <cmath>

#include "orbit/SimpleOrbit.h"
#include "orbit/Sgp4.h"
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

void mapPosition(ProgramState& state) {
    OrbitPosition& p = state.position;
    const DisplayConfig& d = state.display;
    double v = p.subLongitude + d.mapLongitudeOffset;
    v -= std::floor(v / 360.0) * 360.0;
    if (v >= 360.0) v -= 360.0;
    p.positionColumn = roundToInt16(v * 640.0 / 360.0);
    p.positionRow = roundToInt16(d.mapBaseY - d.mapScale * p.subLatitude / 2.0);
}

// The instant of an elapsed time and its sidereal angle.
void setInstant(OrbitPosition& p, JulianDay instant) {
    p.currentJulianDay = instant;
    p.currentHoursUt = hoursOfDayUt(instant);
    p.siderealAngle = greenwichSiderealAngle(instant, p.currentHoursUt);
}

}  // namespace

SubSatellitePoint subSatellitePoint(const Vector3& r, double siderealAngle) {
    SubSatellitePoint p;
    p.radiusKm = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    double lon = reduceTwoPi(arcTanSigned(r.y, r.x) - siderealAngle);
    if (lon > Pi) lon -= TwoPi;
    p.longitudeDeg = lon * DegreesPerRadian;
    p.latitudeDeg = arcSine(r.z / p.radiusKm) * DegreesPerRadian;
    return p;
}

double siteSiderealHours(double longitudeDeg, double siderealAngle) {
    double h = siderealAngle * HoursPerRadian + longitudeDeg / 15.0;
    if (h < 0) h += 24.0;
    return h;
}

Vector3 pointOnSphere(double hours, double latitudeDeg, double radiusKm) {
    const double b = latitudeDeg * RadiansPerDegree;
    const double h = hours * RadiansPerHour;
    return {radiusKm * std::cos(b) * std::cos(h), radiusKm * std::cos(b) * std::sin(h), radiusKm * std::sin(b)};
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
    const double H = siderealAngle - rightAscensionHours * RadiansPerHour + siteLongitudeDeg * RadiansPerDegree;
    const double D = declinationDeg * RadiansPerDegree;
    const double B = siteLatitudeDeg * RadiansPerDegree;
    const double sinH = std::sin(H), cosH = std::cos(H);
    const double sinD = std::sin(D), cosD = std::cos(D);
    const double sinB = std::sin(B), cosB = std::cos(B);
    const double y = sinH * cosD;
    const double x = cosD * sinB * cosH - cosB * sinD;
    // Azimuth from south through west, turned to north through east.
    LookAngles a;
    a.azimuthDeg = (arcTanFullCircle(y, x) - Pi) * DegreesPerRadian;
    if (a.azimuthDeg < 0) a.azimuthDeg += 360.0;
    a.elevationDeg = arcSine(sinB * sinD + cosB * cosD * cosH) * DegreesPerRadian;
    return a;
}

void observerGeometry(ProgramState& state) {
    const Site& site = state.site;
    OrbitPosition& p = state.position;
    const double hours = siteSiderealHours(site.siteLongitudeDeg, p.siderealAngle);
    const Vector3 sitePosition = pointOnSphere(hours, site.siteLatitudeDeg, site.siteRadiusKm);
    const TopocentricDirection d = topocentricDirection(state.sgp4.observedPointKm, sitePosition);
    const LookAngles a =
        lookAngles(d.rightAscensionHours, d.declinationDeg, site.siteLongitudeDeg, site.siteLatitudeDeg, p.siderealAngle);
    p.rangeKm = d.rangeKm;
    p.elevationDeg = a.elevationDeg;
    p.azimuthDeg = a.azimuthDeg;
}

void locateElementSatellite(ProgramState& state, double e) {
    propagateSgp4(state.elements, state.sgp4, e / 60.0);
    OrbitPosition& p = state.position;
    setInstant(p, state.elements.epochJulianDay + e / 86400.0);
    const SubSatellitePoint s = subSatellitePoint(state.sgp4.satellitePositionKm, p.siderealAngle);
    p.orbitRadiusKm = s.radiusKm;
    p.propagatedLatitude = s.latitudeDeg;
    p.propagatedLongitude = s.longitudeDeg;
}

void computePosition(ProgramState& state, double t) {
    OrbitPosition& p = state.position;
    if (state.mission.orbitSource > 0) {
        locateElementSatellite(state, t);
        p.orbitAngle = state.elements.revolutionNumber * TwoPi + (t - state.timing.referenceNodeSeconds) * state.timing.nodalRate;
        p.orbitNumber = p.orbitAngle / TwoPi;
        state.mission.altitudeNm = (p.orbitRadiusKm - geometry::EarthRadiusKm) * geometry::NauticalMilesPerKm;
        p.subLatitude = p.propagatedLatitude;
        p.subLongitude = p.propagatedLongitude;
    } else {
        const JulianDay instant = simplePosition(state, t);
        if (state.track.positionOnly != 0) return;
        if (state.track.noPosition == 0) {
            setInstant(p, instant);
            state.sgp4.observedPointKm = pointOnSphere(siteSiderealHours(p.subLongitude, p.siderealAngle), p.subLatitude,
                                                       p.orbitRadiusKm);
        }
    }
    if (state.track.noPosition == 0) observerGeometry(state);
    mapPosition(state);
}

std::optional<double> findAscendingNode(ProgramState& state, double t) {
    // A crossing lies within one revolution; a search that runs much
    // longer has met an orbit that stays in the equator plane.
    const double limit = 1.5 * 86400.0 / state.elements.meanMotionRevDay;
    const double start = t;
    double lat = state.position.propagatedLatitude;
    const bool backward = lat >= 0;
    double p = lat, previousT = t;
    while (backward ? lat >= 0 : lat <= 0) {
        if (!(std::fabs(t - start) <= limit)) return std::nullopt;
        p = lat;
        const double step = std::fabs(p) > FineSearchLatitude ? 5.0 * std::fabs(p) : 1.0;
        previousT = t;
        t = backward ? t - step : t + step;
        locateElementSatellite(state, t);
        lat = state.position.propagatedLatitude;
    }
    // The latitude goes through 0 between the last two trial times.
    const double q = lat;
    return t - q * (t - previousT) / (q - p);
}

void setUpOrbitTiming(ProgramState& state) {
    const double n = state.elements.meanMotionRevDay;
    OrbitTiming& timing = state.timing;
    auto withoutSearch = [&] {
        state.mission.periodSeconds = 86400.0 / n;
        timing.nodalRate = n * TwoPi / 86400.0;
        timing.referenceNodeSeconds = 0;
        locateElementSatellite(state, 0);
    };
    if (n < 2.0) {
        withoutSearch();
        return;
    }
    locateElementSatellite(state, 0);
    const std::optional<double> t1 = findAscendingNode(state, 0);
    const double t = std::floor(86400.0 / n + 0.5);
    locateElementSatellite(state, t);
    const std::optional<double> t2 = t1 ? findAscendingNode(state, t) : std::nullopt;
    if (!t1 || !t2 || !(*t2 > *t1)) {
        withoutSearch();
        return;
    }
    timing.referenceNodeSeconds = *t1;
    state.mission.periodSeconds = *t2 - *t1;
    timing.nodalRate = TwoPi / state.mission.periodSeconds;
}

void detectNodeCrossing(ProgramState& state, double e) {
    NodeDetection& nd = state.nodes;
    const double B = state.position.subLatitude;
    const double L = state.position.subLongitude;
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
            node.timeSeconds = e - dt * f + state.launch.metAtEpochSeconds;
            node.dayNumber = std::floor(node.timeSeconds / 86400.0);
            node.orbitNumber = state.position.orbitNumber;
        };
        if (B >= 0 && Bp < 0) setNode(nd.ascendingNode);
        if (B < 0 && Bp >= 0) setNode(nd.descendingNode);
    }
    nd.previousTime = e;
    nd.previousLatitude = B;
    nd.previousLongitude = L;
    nd.havePrevious = true;
}

void computeVisibilityRadius(ProgramState& state) {
    OrbitPosition& p = state.position;
    const Site& site = state.site;
    p.siderealAngle = 0;
    // Trial points lie on the site's great circle through the poles, at the
    // angular distance d from the site towards the equator, at the orbit's
    // radius; their elevation falls from 90 degrees overhead (d = 0) to -90
    // on the far side (d = 180). Halving the interval finds the distance
    // where it passes 0, from whichever side the trials come.
    const double s = site.siteLatitudeDeg >= 0 ? 1.0 : -1.0;
    const double hours = siteSiderealHours(site.siteLongitudeDeg, 0.0);
    double low = 0.0, high = 180.0, d = 0.0;
    for (int trial = 0; trial < 60; ++trial) {
        d = (low + high) / 2.0;
        state.sgp4.observedPointKm = pointOnSphere(hours, site.siteLatitudeDeg - s * d, p.orbitRadiusKm);
        observerGeometry(state);
        if (std::fabs(p.elevationDeg) <= 0.05) break;
        if (p.elevationDeg > 0) low = d;
        else high = d;
    }
    Visibility& v = state.visibility;
    v.visibilityRadiusDeg = std::floor(d + 1.5);
    if (state.display.kind == Vga640x480) v.visibilityRadiusDeg *= VgaFootprintScale;
    const double ry = v.visibilityRadiusDeg * 640.0 / 360.0;
    const double rx = v.visibilityRadiusDeg / (state.display.circleAspect * VgaFootprintScale * 360.0) * 640.0;
    for (int k = 0; k < 360; ++k) {
        const double a = k * RadiansPerDegree;
        Int16 x = roundToInt16(std::cos(a) * rx);
        if (x >= 640) x = static_cast<Int16>(x - 640);
        if (x < 0) x = static_cast<Int16>(x + 640);
        v.footprintOffsetX[k] = x;
        v.footprintOffsetY[k] = roundToInt16(std::sin(a) * ry);
    }
}

}  // namespace zentrack
