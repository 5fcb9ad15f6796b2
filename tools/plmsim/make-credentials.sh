#!/usr/bin/env bash
# Makes the key material that plmsim and its clients share on a test or demo
# machine, fresh each time, so that none of it lives in the repository:
#   OUT/ca.pem                     test CA (its key is discarded after signing)
#   OUT/server.pem, server.key     server certificate for 127.0.0.1, ::1 and localhost, signed by the CA
#   OUT/untrusted.pem, .key        a self-signed certificate for the same names, trusted by nobody
#   OUT/salts.json                 the two salts of the file-storage configuration cipher (plmsim's data folder)
#   OUT/client/ServerTrust.ini     the client's setting of the CA file it trusts ...
#   OUT/client/plmsim-ca.pem       ... which is this copy of the CA, beside it
#   OUT/client/FileServerCipher.ini  the client's copy of the two salts
# usage: make-credentials.sh OUT
set -euo pipefail
out="${1:?usage: make-credentials.sh OUT}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/client"

names="subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost"
server_ext="$work/server.ext"
printf '%s\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n' \
  "$names" > "$server_ext"

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
  -subj "/CN=Kelto plmsim test CA" -keyout "$work/ca.key" -out "$work/ca.pem" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -subj "/CN=127.0.0.1" -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
  -days 3650 -extfile "$server_ext" -out "$work/server.pem" 2>/dev/null
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
  -subj "/CN=127.0.0.1" -keyout "$work/untrusted.key" -out "$work/untrusted.pem" \
  -addext "$names" 2>/dev/null

salt_a="$(openssl rand -hex 32)"
salt_b="$(openssl rand -hex 32)"
printf '{"saltA": "%s", "saltB": "%s"}\n' "$salt_a" "$salt_b" > "$work/salts.json"
printf '[Salts]\nSaltA=%s\nSaltB=%s\n' "$salt_a" "$salt_b" > "$work/FileServerCipher.ini"
printf '[Tls]\nCaFile=plmsim-ca.pem\n' > "$work/ServerTrust.ini"

chmod 600 "$work"/*.key "$work/salts.json" "$work/FileServerCipher.ini"
mv "$work/server.key" "$work/untrusted.key" "$work/salts.json" "$out/"
mv "$work/ca.pem" "$work/server.pem" "$work/untrusted.pem" "$out/"
cp "$out/ca.pem" "$out/client/plmsim-ca.pem"
mv "$work/FileServerCipher.ini" "$work/ServerTrust.ini" "$out/client/"
