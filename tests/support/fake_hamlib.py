"""A small stand-in for hamlib's rotctld and rigctld on 127.0.0.1, for the
tests of `zentrack follow`: it answers the plain protocol (P, p, S, F, f,
I, i) like the dummy devices, and can misbehave on purpose:

  refuse      no listener at all (the port is closed)
  drop_after  close the connection after N commands (once), then behave
  rprt        answer every set command with "RPRT -1"
  silent      read the commands and never answer
  endless     answer the first command with an endless line
  stuck       a rotator that never moves (p answers 0.00 0.00)
  dial        a radio whose dial the user turns by +500 Hz after the
              third frequency set

Every command received is kept in .received, with the connection number.
"""
import socket
import threading


class FakeDaemon:
    def __init__(self, behaviour="normal", drop_after=None):
        self.behaviour = behaviour
        self.drop_after = drop_after
        self.received = []  # (connection number, command)
        self.connections = 0
        self.az, self.el, self.freq, self.tx = 0.0, 0.0, 0, 0
        self.lock = threading.Lock()
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.closing = False
        if behaviour == "refuse":
            self.listener.close()  # nothing listens on the port now
            return
        self.listener.listen(4)
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def commands(self, connection=None):
        with self.lock:
            return [c for n, c in self.received if connection is None or n == connection]

    def close(self):
        self.closing = True
        try:
            self.listener.close()
        except OSError:
            pass

    def _serve(self):
        while not self.closing:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                self.connections += 1
                number = self.connections
            threading.Thread(target=self._talk, args=(conn, number), daemon=True).start()

    def _answer(self, command):
        word = command.split()
        if not word:
            return "RPRT -1\n"
        c = word[0]
        if c in ("P", "S", "F", "I") and self.behaviour == "rprt":
            return "RPRT -1\n"
        if c == "P" and len(word) == 3:
            self.az, self.el = float(word[1]), float(word[2])
            return "RPRT 0\n"
        if c == "p":
            if self.behaviour == "stuck":
                return "0.00\n0.00\n"
            return "%.2f\n%.2f\n" % (self.az, self.el)
        if c == "F":
            self.freq = int(word[1])
            self.sets = getattr(self, "sets", 0) + 1
            if self.behaviour == "dial" and self.sets == 3:
                self.freq += 500
            return "RPRT 0\n"
        if c == "I":
            self.tx = int(word[1])
            return "RPRT 0\n"
        if c == "f":
            return "%d\n" % self.freq
        if c == "i":
            return "%d\n" % self.tx
        if c == "S":
            return "RPRT 0\n"
        return "RPRT -1\n"

    def _talk(self, conn, number):
        buf = b""
        count = 0
        with conn:
            while not self.closing:
                try:
                    data = conn.recv(4096)
                except OSError:
                    return
                if not data:
                    return
                buf += data
                while b"\n" in buf:
                    line, buf = buf.split(b"\n", 1)
                    command = line.decode("ascii", "replace")
                    with self.lock:
                        self.received.append((number, command))
                    count += 1
                    if self.behaviour == "silent":
                        continue
                    if self.behaviour == "endless":
                        try:
                            while not self.closing:
                                conn.sendall(b"x" * 65536)
                        except OSError:
                            return
                    if self.drop_after is not None and number == 1 and count >= self.drop_after:
                        return  # the connection drops mid-pass
                    try:
                        conn.sendall(self._answer(command).encode())
                    except OSError:
                        return
