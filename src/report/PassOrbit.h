// One satellite's orbit as the pass search sees it: the look angles from
// the site (the program's spherical-Earth site, or a geodetic one on the
// WGS-72 ellipsoid), the Earth-fixed position and the real UT instant of
// an elapsed time, and the orbit's extent for the search's step bounds.
#pragma once

#include <memory>

#include "core/ProgramState.h"
#include "orbit/PassSearch.h"

namespace zentrack {

// How the site's latitude and elevation are taken.
enum class SiteModel { Spherical, Geodetic };

// The site in the Earth-fixed frame: position and local vertical.
struct SiteFrame {
    Vector3 positionKm, up, east, north;
};
SiteFrame siteFrame(const Site& site, SiteModel model);

class PassOrbit {
public:
    // An element set converted to the propagator's units. Sets up the
    // orbit timing as an element-file read does; throws OrbitDecayedError.
    static PassOrbit elementSet(const ElementSet& elements, const Site& site, SiteModel model);
    // A simple-model mission already set up (setUpSimpleOrbit and
    // findStartArgument run on the state).
    static PassOrbit simpleModel(const ProgramState& prepared, SiteModel model);

    PassOrbit(PassOrbit&&) noexcept;
    PassOrbit& operator=(PassOrbit&&) noexcept;
    ~PassOrbit();

    // Not safe to share between threads: every orbit computes on a state of its own.
    LookSample look(double t);
    double elapsedAt(JulianDay utc) const;
    OrbitExtent extent() const;
    const SiteFrame& site() const { return site_; }

private:
    PassOrbit();
    std::unique_ptr<ProgramState> state_;
    SiteModel model_ = SiteModel::Spherical;
    SiteFrame site_;
    JulianDay origin_ = 0;  // UT instant of elapsed time 0
};

}  // namespace zentrack
