# shellcheck shell=sh disable=SC2154 # the settings are scripts/test-package's
# Sourced by scripts/test-package: the site and its headers.

site_files() {
    for file in README.txt _headers LICENSE FONT-LICENSE.txt; do
        [ -s "build-web/site/$file" ] || { echo "no $file"; return 1; }
    done
    grep -q "script-src 'self' 'wasm-unsafe-eval'" build-web/site/_headers &&
        grep -q "Copyright" build-web/site/FONT-LICENSE.txt
}
check "the site: hosting note, headers, LICENSE, the font's notice" site_files

# The site served with the headers its note gives, in Chromium: the first
# prompt; and without 'wasm-unsafe-eval' the page says what it could not load.
cat >"$scratch/serve.py" <<'PY'
import functools, http.server, sys
site, policy = sys.argv[1:3]
class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Content-Security-Policy", policy)
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=site))
print(server.server_address[1], flush=True)
server.serve_forever()
PY
page_under_policy() {  # POLICY TEXT: the page's text under POLICY holds TEXT
    /usr/bin/python3 "$scratch/serve.py" build-web/site "$1" >"$scratch/port" &
    server=$!
    deadline=$(($(date +%s) + 10))
    until [ -s "$scratch/port" ] || [ "$(date +%s)" -ge "$deadline" ]; do sleep 0.1; done
    timeout 60 chromium --headless=new --no-sandbox --disable-gpu --virtual-time-budget=10000 \
        --dump-dom "http://127.0.0.1:$(cat "$scratch/port")/" >"$scratch/dom" 2>/dev/null || true
    kill "$server"
    wait "$server" 2>/dev/null || true
    rm -f "$scratch/port"
    grep -q "$2" "$scratch/dom" || { echo "not on the page: $2"; sed 's/<[^>]*>/ /g' "$scratch/dom" | tr -s ' ' | head -c 600; return 1; }
}
policy=$(sed -n 's/^ *Content-Security-Policy: //p' build-web/site/_headers)
check "the site under its _headers' policy ($policy): the first prompt" \
    page_under_policy "$policy" "Input your wis: "
check "the site without 'wasm-unsafe-eval': the page says what failed" \
    page_under_policy "script-src 'self'" "could not be loaded"

