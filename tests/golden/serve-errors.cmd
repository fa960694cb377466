# Errors of serve: a port out of range, a missing model, an address it cannot
# listen on. One line on standard error, status 2, nothing served.
$ZEQIMM serve --port 70000; echo "status $?"
$ZEQIMM serve --model fixtures/no-such-model.json; echo "status $?"
$ZEQIMM serve --bind 203.0.113.1 --port 0; echo "status $?"
$ZEQIMM serve --bind not-an-address --port 0; echo "status $?"
# A port in use says so.
python3 -c '
import socket, subprocess, sys
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
port = s.getsockname()[1]
r = subprocess.run([sys.argv[1], "serve", "--port", str(port)], capture_output=True, text=True)
print(r.stderr.replace(str(port), "PORT"), end=""); print("status", r.returncode)' "$ZEQIMM"
