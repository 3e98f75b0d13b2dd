# Sourced by the scripted tests: skip REASON ends a test that cannot run
# with status 77, which CTest shows as skipped (SKIP_RETURN_CODE in
# CMakeLists.txt); with ZENTRACK_REQUIRE_ALL_TESTS set (continuous
# integration installs every tool the tests use) it fails instead.
skip() {
    if [ -n "${ZENTRACK_REQUIRE_ALL_TESTS:-}" ]; then
        echo "FAIL: $* (ZENTRACK_REQUIRE_ALL_TESTS is set)"
        exit 1
    fi
    echo "skipped: $*"
    exit 77
}
