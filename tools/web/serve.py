#!/usr/bin/env python3
"""Serves the web edition's static folder on 127.0.0.1 until Ctrl+C."""
import argparse
import functools
import http.server
import signal
import sys


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript'}

    def log_message(self, format, *args):
        pass  # one line per request would bury the address


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('folder')
    parser.add_argument('--port', type=int, default=8070)
    options = parser.parse_args()
    handler = functools.partial(QuietHandler, directory=options.folder)
    try:
        server = http.server.ThreadingHTTPServer(('127.0.0.1', options.port), handler)
    except OSError as error:
        print(f'yuletide: cannot serve on 127.0.0.1:{options.port} ({error.strerror}); '
              f'choose another port with --port N', file=sys.stderr)
        return 1
    print(f'yuletide: the web edition is at http://127.0.0.1:{options.port}/ (Ctrl+C stops it)',
          flush=True)
    # A stop request from a service manager ends it as Ctrl+C does.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
