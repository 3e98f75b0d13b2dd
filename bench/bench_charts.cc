// Speed of the pictures: sky charts of 800 pixels as PNG (drawing and
// encoding, one chart per iteration, on one thread) and a world map of
// 1920 pixels with the terminator, the shipped coasts, a three-orbit track
// and the footprint, as PNG. Run:
//   build/bench_charts --benchmark_min_time=1
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

#include "report/CoastFile.h"
#include "report/charts/SkyChart.h"
#include "report/charts/WorldMap.h"

namespace {

using namespace zentrack;

// A ten-minute pass sampled every 5 s, as the passes command samples it,
// sunlit at first and in the Earth's shadow from its middle on.
SkyChartData skyChart() {
    SkyChartData c;
    for (int t = 0; t <= 600; t += 5) {
        const double f = t / 600.0;
        double az = 300.0 - 200.0 * f;
        if (az < 0) az += 360;
        c.track.push_back({static_cast<double>(t), az, 62.0 * std::sin(M_PI * f)});
    }
    c.sunlit = {{0, 320}};
    c.aos = {c.track.front(), "AOS 18:09:14 PST  300 WNW"};
    c.tca = {c.track[60], "TCA 18:14:14  62.0\xC2\xB0  200 SSW"};
    c.los = {c.track.back(), "LOS 18:19:14  100 E"};
    for (int k = 1; k <= 10; ++k) c.ticks.push_back({c.track[static_cast<std::size_t>(12 * k - 10)], "18:1" + std::to_string(k % 10)});
    c.title = {"ISS (ZARYA)  25544", "2027-01-03 Sunday, times PST", "Kelmarsh, CA", "33.8000 N  118.4000 W  186 m"};
    c.footer = {"Sun at TCA -12.3\xC2\xB0, visible", "Elements of 2027-01-02 19:42:47 UTC, 0.9 days old at TCA"};
    return c;
}

void SkyChartPng800(benchmark::State& state) {
    const SkyChartData chart = skyChart();
    for (auto _ : state) benchmark::DoNotOptimize(drawSkyChart(chart, ChartFormat::Png, 800));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SkyChartPng800)->Unit(benchmark::kMillisecond);

void SkyChartSvg800(benchmark::State& state) {
    const SkyChartData chart = skyChart();
    for (auto _ : state) benchmark::DoNotOptimize(drawSkyChart(chart, ChartFormat::Svg, 800));
}
BENCHMARK(SkyChartSvg800)->Unit(benchmark::kMillisecond);

WorldMapData worldMap() {
    WorldMapData m;
    std::ifstream in(std::string(ZENTRACK_BENCH_DATA_DIR) + "/ZENTRACK.CST", std::ios::binary);
    int bad = 0;
    readCoastFile(std::string(std::istreambuf_iterator<char>(in), {}), m.coasts, bad);
    // A 51.6-degree orbit drifting 22.8 degrees west each turn.
    for (int k = -720; k <= 2160; ++k) {
        const double u = k / 720.0 * 2 * M_PI;
        const double lat = std::asin(std::sin(51.6 * M_PI / 180) * std::sin(u)) * 180 / M_PI;
        const double lon = std::atan2(std::cos(51.6 * M_PI / 180) * std::sin(u), std::cos(u)) * 180 / M_PI - 22.8 * k / 720.0;
        (k < 0 ? m.pastTrack : m.futureTrack).push_back({lat, std::remainder(lon, 360.0)});
    }
    m.pastTrack.push_back(m.futureTrack.front());
    for (std::size_t k = 180; k + 1 < m.futureTrack.size(); k += 180) m.arrows.push_back({m.futureTrack[k], m.futureTrack[k + 1]});
    m.satellite = m.futureTrack.front();
    m.footprintRadiusDeg = 20;
    m.site = {33.8, -118.4};
    m.terminator = true;
    m.subsolar = {-22.8, -88.9};
    m.title = {"ISS (ZARYA)  25544", "2027-01-03 18:00:00 UTC", "Below the satellite 0.00 N  0.00 E, height 420 km"};
    m.legend = {"Sun overhead at 22.80 S  88.90 W", "Footprint: elevation 0\xC2\xB0, radius 20.00\xC2\xB0",
                "Site: Kelmarsh, CA, 33.80 N  118.40 W"};
    return m;
}

void WorldMapPng1920(benchmark::State& state) {
    const WorldMapData map = worldMap();
    for (auto _ : state) benchmark::DoNotOptimize(drawWorldMap(map, ChartFormat::Png, 1920));
}
BENCHMARK(WorldMapPng1920)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
