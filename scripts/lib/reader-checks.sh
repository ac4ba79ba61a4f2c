# shellcheck shell=sh
# Sourced by scripts/test-reader: what the screen shows, and the spoken log
# held against it.
#
#   reader_screen_lines ENTRIES <BYTES  the program's redirected dialogue as
#       lines "prompt<TAB>TEXT<TAB>ENTRY" (the entry typed after it taken
#       off) or "line<TAB>TEXT", blank rows left out, blanks run together
#   reader_next_prompt N SCREEN  the prompt that follows the Nth entry
#   reader_heard FROM TO         the log's phrases from byte FROM to TO,
#       blanks run together, one a line
#   reader_judge SCREEN HEARD TYPED [OPENING]  the faults of those phrases
#   reader_checks MODE SCREEN ENTRIES FROM TO [TYPING]  the checks on
#       $reader_log from byte FROM (the program's start) to TO (before the
#       last entry); with TYPING (the page), what comes before that byte,
#       the first key typed, is the page's opening
#   reader_page_checks MODE QUIT  the page's: the editing keys after browse
#       mode ($reader_dir/edits) and the end told once after byte QUIT
#   reader_terminal_checks MODE  the terminal's: the editing keys
#       ($reader_dir/edits)
#   reader_braille_check MODE TIME WANT WHAT  the braille line at TIME holds
#       WANT (a prompt, or the prompt and the entry typed after it), WHAT
#       saying which
#   reader_known_logs DIR  the checks on known logs, each with its faults
#
# reader_log and reader_dir come from reader.sh, report_failed from
# report.sh:
# shellcheck disable=SC2154

reader_screen_lines() {
    awk -v entries="$1" '
        BEGIN { count = split(entries, entry, " "); next_entry = 1 }
        {
            gsub(/ +/, " ")
            sub(/ $/, "")
            if ($0 == "") next
            tail = ": " entry[next_entry]
            if (next_entry <= count && substr($0, length($0) - length(tail) + 1) == tail) {
                print "prompt\t" substr($0, 1, length($0) - length(tail) + 1) "\t" entry[next_entry]
                next_entry++
            } else {
                print "line\t" $0
            }
        }'
}

reader_next_prompt() {
    awk -F '\t' -v n="$1" '$1 == "prompt" && ++seen == n + 1 { print $2; exit }' "$2"
}

reader_heard() {
    tail -c +"$(($1 + 1))" "$reader_log" | head -c "$(($2 - $1))" | reader_phrases
}

# Blanks run together, empty phrases dropped.
reader_phrases() {
    sed 's/  */ /g; s/^ //; s/ $//' | grep -v '^$' || true
}

# The phrases that are not the reader's echo of a key typed: the characters
# of the entries, and Return.
reader_said() {
    awk -v typed="$1" '
        $0 == "return" { next }
        length($0) == 1 && index(typed, $0) > 0 { next }
        { print }'
}

# reader_compare SCREEN HEARD [OPENING]: one line for each fault found,
# nothing when the phrases heard are the screen's lines, in order, each
# once. The heard text is cut into the screen's lines where they occur (the
# longer first); the order is that of the longest common subsequence of both
# lists, so one line missing or out of place is named alone. A prompt's line
# read again with its entry after Return is a line read twice. With OPENING
# set, what is heard before the first of the screen's lines is the page's
# own (its title, landmarks, the focused field) and not held against it.
reader_compare() {
    awk -F '\t' -v opening="${3:-}" '
        NR == FNR {
            want[++lines] = $2
            if (!($2 in shown)) texts[++distinct] = $2
            shown[$2]++
            if ($1 == "prompt" && !(($2 " " $3) in is_entered)) {
                is_entered[$2 " " $3] = 1
                entered[++entries] = $2 " " $3
            }
            next
        }
        { heard = heard (heard == "" ? "" : " ") $0 }
        END {
            for (k = 1; k <= entries; k++) {
                line = entered[k]
                from = 1
                while ((at = index(substr(heard, from), line)) > 0) {
                    at += from - 1
                    for (c = at; c < at + length(line); c++) taken[c] = 1
                    print "once: \"" line "\" read again with its entry"
                    from = at + length(line)
                }
            }
            for (i = 1; i <= distinct; i++) longest[i] = texts[i]
            for (i = 1; i <= distinct; i++)
                for (j = i + 1; j <= distinct; j++)
                    if (length(longest[j]) > length(longest[i])) {
                        t = longest[i]; longest[i] = longest[j]; longest[j] = t
                    }
            for (i = 1; i <= distinct; i++) {
                line = longest[i]
                from = 1
                while ((at = index(substr(heard, from), line)) > 0) {
                    at += from - 1
                    end = at + length(line) - 1
                    free = 1
                    for (c = at; c <= end; c++) if (c in taken) { free = 0; break }
                    if (free) {
                        for (c = at; c <= end; c++) taken[c] = 1
                        found[at] = line
                        times[line]++
                    }
                    from = at + 1
                }
            }
            units = 0
            start = 0
            for (c = 1; c <= length(heard); c++)
                if (c in found) {
                    unit[++units] = found[c]
                    if (!start) start = c
                }
            if (opening && start > 1) {
                for (c = 1; c < start; c++) taken[c] = 1
                shift_by = start - 1
            }

            first = "Input your wis:"
            if (!((shift_by + 1) in found) || found[shift_by + 1] != first)
                print "begins: the first phrase is not \"" first "\" but \"" substr(heard, shift_by + 1, 40) "\""
            for (i = 1; i <= distinct; i++) {
                line = texts[i]
                if (times[line] < shown[line])
                    print "heard: \"" line "\" heard " times[line] + 0 " times, shown " shown[line]
                if (times[line] > shown[line])
                    print "once: \"" line "\" heard " times[line] " times, shown " shown[line]
            }

            # best[i, j]: the longest common subsequence of the lines shown
            # lines from i on and the heard ones from j on; walked from the
            # start, so that of equal ones that keeping the first heard wins.
            for (i = lines + 1; i >= 1; i--)
                for (j = units + 1; j >= 1; j--)
                    if (i > lines || j > units) best[i, j] = 0
                    else if (want[i] == unit[j]) best[i, j] = best[i + 1, j + 1] + 1
                    else best[i, j] = best[i + 1, j] > best[i, j + 1] ? best[i + 1, j] : best[i, j + 1]
            i = 1; j = 1
            while (i <= lines && j <= units) {
                if (want[i] == unit[j]) { kept[j] = 1; i++; j++ }
                else if (best[i + 1, j] >= best[i, j + 1]) i++
                else j++
            }
            for (j = 1; j <= units; j++)
                if (!(j in kept) && times[unit[j]] <= shown[unit[j]])
                    print "order: \"" unit[j] "\" heard out of place (phrase " j " of the " units " heard)"

            rest = ""
            for (c = 1; c <= length(heard); c++) rest = rest ((c in taken) ? "|" : substr(heard, c, 1))
            gsub(/ *\|+ */, "|", rest)
            gsub(/^\|+|\|+$/, "", rest)
            gsub(/\|+/, "\" \"", rest)
            if (rest != "") print "else: \"" rest "\""
        }' "$1" "$2"
}

# reader_known_logs DIR: the checks themselves on the logs of DIR/cases,
# each with the kinds of fault it must give, no Orca needed.
reader_known_logs() {
    known=$(mktemp -d)
    reader_screen_lines "99999 25 0 q" <"$1/screen.txt" >"$known/screen"
    grep -v '^#' "$1/cases" >"$known/cases"
    while read -r name opening kinds; do
        [ "$opening" != - ] || opening=""
        reader_phrases <"$1/$name.heard" >"$known/heard"
        check "the checks on $name.heard${opening:+ (the page)} find: $kinds" \
            reader_kinds_are "$kinds" "$known/screen" "$known/heard" "$opening"
    done <"$known/cases"
    rm -rf "$known"
}

# reader_kinds_are KINDS SCREEN HEARD OPENING: the kinds of fault found are
# KINDS (sorted, comma-separated; - for none).
reader_kinds_are() {
    reader_judge "$2" "$3" 99999250 "$4" >"$3.faults"
    found=$(cut -d: -f1 "$3.faults" | sort -u | tr '\n' ',' | sed 's/,$//')
    [ "${found:--}" = "$1" ] && return 0
    echo "found: ${found:--}"
    cat "$3.faults"
    return 1
}

reader_faults_of() {
    grep "^$1: " "$2" | sed "s/^$1: //"
}

reader_no_faults() {
    faults=$(reader_faults_of "$1" "$2")
    [ -z "$faults" ] || {
        echo "$faults"
        return 1
    }
}

# reader_noise HEARD TYPED: escape sequences and stray characters, a fault
# line each: an escape character, a CSI parameter list, the word "escape", a
# lone character no key typed.
reader_noise() {
    grep -e "$(printf '\033')" -e '\[[0-9;?]' -e '[Ee]scape' "$1" | sed 's/^/noise: /'
    reader_said "$2" <"$1" | awk 'length($0) == 1 { print "noise: " $0 }'
}

# reader_judge SCREEN HEARD TYPED [OPENING]: every fault of the phrases
# HEARD (blanks run together), a line each, its kind first.
reader_judge() {
    reader_said "$3" <"$2" >"$2.said"
    reader_compare "$1" "$2.said" "${4:-}"
    reader_noise "$2" "$3"
    rm -f "$2.said"
}

reader_checks() {
    screen=$2
    typed=$(printf '%s' "$3" | tr -d ' ')
    heard_start=$4
    heard_end=$5
    if [ -n "${6:-}" ]; then
        # The page's own words as it opens (its title, landmarks, the
        # field and the mode) come before the first key, around the first
        # prompt, the one line of the screen kept of them.
        first=$(cut -f 2 "$screen" | head -n 1)
        reader_heard "$heard_start" "$6" | grep -xF -- "$first" >"$reader_dir/heard" || true
        reader_heard "$6" "$heard_end" >>"$reader_dir/heard"
    else
        reader_heard "$heard_start" "$heard_end" >"$reader_dir/heard"
    fi
    reader_judge "$screen" "$reader_dir/heard" "$typed" >"$reader_dir/faults"
    failed_before=$report_failed
    check "$1: the first thing heard is \"Input your wis:\"" \
        reader_no_faults begins "$reader_dir/faults"
    check "$1: every line of the screen heard" reader_no_faults heard "$reader_dir/faults"
    check "$1: heard in screen order" reader_no_faults order "$reader_dir/faults"
    check "$1: nothing heard twice" reader_no_faults once "$reader_dir/faults"
    check "$1: nothing heard but the screen's lines and the keys typed" \
        reader_no_faults else "$reader_dir/faults"
    check "$1: nothing of the key row or of escape sequences heard" \
        reader_no_faults noise "$reader_dir/faults"
    [ "$report_failed" -eq "$failed_before" ] && return 0
    echo "  The screen (its lines, the entries left out):"
    cut -f 2 "$screen" | sed 's/^/    /'
    echo "  Heard from the start of the program (a phrase a line):"
    sed 's/^/    /' "$reader_dir/heard"
    echo "  Heard after the last entry:"
    reader_heard "$heard_end" "$(reader_size)" | sed 's/^/    /'
    echo "  The keys sent:"
    sed 's/^/    /' "$reader_dir/keys"
    if grep -q "lack of cause" "$reader_dir/orca-debug" 2>/dev/null; then
        echo "  Orca's debug log ($reader_dir/orca-debug): $(grep -c 'Not speaking inserted string due to lack of cause' "$reader_dir/orca-debug") insertions not spoken \"due to lack of cause\""
    fi
}

# Every editing key of the round trip through browse mode said what it
# changed.
reader_edits_heard() {
    ! grep -q '^missing ' "$1" || {
        awk -F '\t' '{ printf "%s: wanted \"%s\", heard \"%s\"\n", $1, $2, $3 }' "$1"
        return 1
    }
}

# reader_told_once FROM PHRASE: PHRASE heard once, from byte FROM on.
reader_told_once() {
    told=$(reader_heard "$1" "$(reader_size)")
    [ "$(printf '%s\n' "$told" | grep -ciF -- "$2")" -eq 1 ] || {
        echo "heard:"
        printf '%s\n' "$told" | sed 's/^/  /'
        return 1
    }
}

reader_page_checks() {
    check "$1: after browse mode and back, each editing key says what it changed" \
        reader_edits_heard "$reader_dir/edits"
    check "$1: \"The program has ended.\" heard once after q" \
        reader_told_once "$2" "The program has ended."
}

reader_terminal_checks() {
    check "$1: each editing key says what it changed" reader_edits_heard "$reader_dir/edits"
}

reader_braille_holds() {
    braille=$(reader_braille_at "$1")
    case $braille in *"$2"*) return 0 ;; esac
    echo "the braille line: \"$braille\""
    echo "the braille lines before, one a line:"
    grep -F 'BRAILLE LINE:' "$reader_dir/orca-debug" | awk -v at="$1" '$1 <= at' | tail -n 5 |
        sed 's/^/  /'
    return 1
}

reader_braille_check() {
    check "$1: the braille line shows $4" reader_braille_holds "$2" "$3"
}
