#!/usr/bin/env python3
"""Connections that do nothing, or little, against a loopback HTTPS server
(promo-server or the nginx beside it), and how long a real request then takes.

  probe.py PORT CAFILE idle N        N connections that never send a byte
  probe.py PORT CAFILE slowloris N   N TLS connections sending a header line every 2 s
  probe.py PORT CAFILE rss N PID...  N idle connections, then the servers' resident memory
  probe.py PORT CAFILE tlsrss N PID... N kept-alive TLS connections after one request each

Prints one line of figures; exits 1 when a real request failed. Loopback only.
"""
import socket
import ssl
import sys
import threading
import time

PATH = '/crossPromos.json?orderBy=%22gameGenre%22&equalTo=3'


def context(cafile):
    made = ssl.create_default_context(cafile=cafile)
    made.check_hostname = False
    return made


def real_request(port, tls):
    """Milliseconds for a fresh connection, its handshake and one answer; None when it failed."""
    started = time.perf_counter()
    try:
        with socket.create_connection(('127.0.0.1', port), timeout=5) as raw:
            with tls.wrap_socket(raw) as sock:
                sock.sendall(('GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' % PATH).encode())
                answer = b''
                while True:
                    chunk = sock.recv(65536)
                    if not chunk:
                        break
                    answer += chunk
    except OSError:
        return None
    if not answer.startswith(b'HTTP/1.1 200'):
        return None
    return (time.perf_counter() - started) * 1000


def kept_alive_requests(port, tls, count, gap):
    """Milliseconds of each of `count` requests over one kept-alive connection (no handshake)."""
    times = []
    try:
        with socket.create_connection(('127.0.0.1', port), timeout=5) as raw:
            with tls.wrap_socket(raw) as sock:
                for _ in range(count):
                    started = time.perf_counter()
                    sock.sendall(('GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' % PATH).encode())
                    answer = b''
                    while b'\r\n\r\n' not in answer:
                        chunk = sock.recv(65536)
                        if not chunk:
                            return None
                        answer += chunk
                    head, _, body = answer.partition(b'\r\n\r\n')
                    length = int([line.split(b':')[1] for line in head.split(b'\r\n')
                                  if line.lower().startswith(b'content-length:')][0])
                    while len(body) < length:
                        chunk = sock.recv(65536)
                        if not chunk:
                            return None
                        body += chunk
                    if not head.startswith(b'HTTP/1.1 200'):
                        return None
                    times.append((time.perf_counter() - started) * 1000)
                    time.sleep(gap)
    except OSError:
        return None
    return times


def measure(port, tls, count=20, gap=0.05):
    fresh = []
    for _ in range(count):
        took = real_request(port, tls)
        if took is None:
            return None
        fresh.append(took)
        time.sleep(gap)
    kept = kept_alive_requests(port, tls, count, gap)
    if kept is None:
        return None
    fresh.sort()
    kept.sort()
    return fresh[len(fresh) // 2], fresh[-1], kept[len(kept) // 2], kept[-1]


def rss_kb(pids):
    total = 0
    for pid in pids:
        with open('/proc/%s/status' % pid) as status:
            for line in status:
                if line.startswith('VmRSS:'):
                    total += int(line.split()[1])
    return total


def open_idle(port, n):
    kept = []
    for _ in range(n):
        kept.append(socket.create_connection(('127.0.0.1', port), timeout=5))
    return kept


def main():
    port, cafile, mode, n = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
    pids = sys.argv[5:]
    tls = context(cafile)
    if mode == 'idle':
        kept = open_idle(port, n)
        figures = measure(port, tls)
        still = sum(1 for s in kept if still_open(s))
        report(figures, '%d idle open, %d still open after' % (n, still))
    elif mode == 'slowloris':
        kept = []
        for _ in range(n):
            sock = tls.wrap_socket(socket.create_connection(('127.0.0.1', port), timeout=5))
            sock.sendall(b'GET /version.json HTTP/1.1\r\nHost: 127.0.0.1\r\n')
            kept.append(sock)
        stop = threading.Event()

        def trickle():
            line = 0
            while not stop.wait(2):
                line += 1
                for sock in kept:
                    try:
                        sock.sendall(b'X-Slow-%d: 1\r\n' % line)
                    except OSError:
                        pass
        threading.Thread(target=trickle, daemon=True).start()
        figures = measure(port, tls)
        stop.set()
        report(figures, '%d slowloris clients' % n)
    elif mode == 'rss':
        kept = open_idle(port, n)
        time.sleep(0.3)
        memory = rss_kb(pids)
        figures = measure(port, tls, count=5)
        report(figures, '%d idle open: RSS %.1f MB' % (n, memory / 1024))
    elif mode == 'tlsrss':
        kept = []
        for _ in range(n):
            sock = tls.wrap_socket(socket.create_connection(('127.0.0.1', port), timeout=5))
            sock.sendall(b'GET /version.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n')
            sock.recv(65536)
            kept.append(sock)
        time.sleep(0.3)
        print('%d kept-alive TLS connections: RSS %.1f MB' % (n, rss_kb(pids) / 1024))


def still_open(sock):
    sock.setblocking(False)
    try:
        return sock.recv(1, socket.MSG_PEEK) != b''
    except BlockingIOError:
        return True
    except OSError:
        return False


def report(figures, what):
    if figures is None:
        print('%s: a real request FAILED' % what)
        sys.exit(1)
    print('%s: a real request: new connection median %.2f ms, max %.2f ms; kept-alive median %.2f ms, max %.2f ms'
          % ((what,) + tuple(figures)))


if __name__ == '__main__':
    main()
