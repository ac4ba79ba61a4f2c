# shellcheck shell=sh
# Sourced by the test scripts: one way to print a check, a failure and the
# summary, so that every script's lines read alike and one grep finds them.
#   pass NAME                one line for a check that held
#   fail NAME                one line for one that did not; counted
#   check NAME COMMAND...    runs it: pass, or fail with its output indented
#   report_any_failed        true once a check has failed
#   summary WHAT [DETAIL]    "WHAT: N passed, M failed" (and the failures);
#                            non-zero when any failed
report_passed=0
report_failed=0
report_failures=""

pass() {
    report_passed=$((report_passed + 1))
    echo "  ok      $1"
}

fail() {
    report_failed=$((report_failed + 1))
    report_failures="$report_failures
  $1"
    echo "  FAILED  $1"
}

check() {
    report_name=$1
    shift
    report_output=$(mktemp)
    if "$@" >"$report_output" 2>&1; then
        pass "$report_name"
    else
        fail "$report_name"
        sed 's/^/          /' "$report_output"
    fi
    rm -f "$report_output"
}

report_any_failed() {
    [ "$report_failed" -gt 0 ]
}

summary() {
    if [ "$report_failed" -eq 0 ]; then
        echo "$1: $report_passed passed, 0 failed${2:+ $2}"
        return 0
    fi
    echo "$1: $report_passed passed, $report_failed failed${2:+ $2}:$report_failures"
    return 1
}
