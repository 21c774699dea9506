#!/usr/bin/env bash
# Sets up the database server of a venue whose front desks share one
# database (run once, as root, on the computer that keeps the data):
#   - installs PostgreSQL (Debian's postgresql, version 15 on bookworm);
#   - makes the venue's role (a password of its own, no other rights) and its
#     database, owned by that role alone, with the citext extension the
#     program's tables use;
#   - lets the venue's local network (asked, e.g. 192.168.1.0/24) reach that
#     database with that role and a password, and nothing else: the server
#     is never opened to every address.
# Then, on each front desk: velbrisk --choose-data, "数据库服务器", this
# computer's address, the database and the role (README: "Several computers
# on one venue").
#
#   bash tools/server-setup.sh [--network CIDR] [--database NAME] [--user NAME] [--password-file FILE]
# Without options it asks for the network and the password.
set -euo pipefail
network=""
database="velbrisk"
role="velbrisk"
password_file=""
while [ $# -gt 0 ]; do
  case "$1" in
    --network) network="$2"; shift 2 ;;
    --database) database="$2"; shift 2 ;;
    --user) role="$2"; shift 2 ;;
    --password-file) password_file="$2"; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
if [ "$(id -u)" -ne 0 ]; then
  echo "请以 root 身份运行（sudo bash tools/server-setup.sh）" >&2
  exit 1
fi
for name in "$database" "$role"; do
  if ! [[ "$name" =~ ^[a-z_][a-z0-9_]*$ ]]; then
    echo "名称只能由小写字母、数字和下划线组成：$name" >&2
    exit 2
  fi
done

export DEBIAN_FRONTEND=noninteractive
if ! dpkg-query -W -f='${Status}' postgresql 2>/dev/null | grep -q "install ok installed"; then
  apt-get update -q
  apt-get install -y -q postgresql postgresql-contrib
fi
version=$(ls /usr/lib/postgresql | sort -V | tail -n 1)
if ! pg_lsclusters -h | awk '{print $1, $2}' | grep -q "^$version main$"; then
  pg_createcluster "$version" main >/dev/null
fi
pg_ctlcluster "$version" main start 2>/dev/null || true
conf=/etc/postgresql/$version/main

# The venue's local network: asked, and never everything.
if [ -z "$network" ]; then
  read -r -p "前台电脑所在的局域网（例如 192.168.1.0/24）：" network
fi
if ! [[ "$network" =~ ^[0-9a-fA-F:.]+/[0-9]+$ ]]; then
  echo "局域网的写法应为“地址/位数”，例如 192.168.1.0/24：$network" >&2
  exit 2
fi
bits=${network##*/}
if [[ "$network" == *:* ]]; then minimum=48; else minimum=8; fi
if [ "$bits" -lt "$minimum" ]; then
  echo "不能向这么大的网络（$network）开放数据库，请只填写场馆自己的局域网" >&2
  exit 2
fi

# The role's password: asked twice, or read from a file (first line).
if [ -n "$password_file" ]; then
  password=$(head -n 1 "$password_file")
else
  read -r -s -p "为数据库用户 $role 设置密码：" password; echo
  read -r -s -p "再输入一遍：" again; echo
  if [ "$password" != "$again" ]; then
    echo "两次输入的密码不一样" >&2
    exit 2
  fi
fi
if [ ${#password} -lt 8 ]; then
  echo "密码至少需要 8 个字符" >&2
  exit 2
fi

as_postgres() { runuser -u postgres -- psql -X -q -v ON_ERROR_STOP=1 "$@"; }
# The password goes in through a variable, never on a command line.
as_postgres -v role="$role" -v pw="$password" <<'SQL'
SELECT format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION', :'role')
WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'role') \gexec
SET password_encryption = 'scram-sha-256';
SELECT format('ALTER ROLE %I PASSWORD %L', :'role', :'pw') \gexec
SQL
if ! runuser -u postgres -- psql -X -tAc "SELECT 1 FROM pg_database WHERE datname = '$database'" | grep -q 1; then
  runuser -u postgres -- createdb --owner="$role" --encoding=UTF8 --template=template0 "$database"
fi
as_postgres -d "$database" -v db="$database" -v role="$role" <<'SQL'
CREATE EXTENSION IF NOT EXISTS citext;
SELECT format('REVOKE ALL ON DATABASE %I FROM PUBLIC', :'db') \gexec
SELECT format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %I', :'db', :'role') \gexec
REVOKE ALL ON SCHEMA public FROM PUBLIC;
SELECT format('GRANT ALL ON SCHEMA public TO %I', :'role') \gexec
SQL

# The network may reach this database as this role, with the password.
line="host    $database    $role    $network    scram-sha-256"
if ! grep -qF "$line" "$conf/pg_hba.conf"; then
  printf '# 澄岳体育场馆管理软件：前台电脑\n%s\n' "$line" >>"$conf/pg_hba.conf"
fi
if ! grep -q "^listen_addresses" "$conf/postgresql.conf"; then
  echo "listen_addresses = '*'  # pg_hba.conf lets only the venue's network in" >>"$conf/postgresql.conf"
fi
pg_ctlcluster "$version" main restart

echo "数据库服务器已设置好："
echo "  数据库：$database    用户：$role    端口：$(pg_lsclusters -h | awk -v v="$version" '$1 == v && $2 == "main" {print $3}')"
echo "  允许连接的局域网：$network"
echo "在每台前台电脑上运行 velbrisk --choose-data，选择“数据库服务器”，填写本机的地址、数据库和用户。"
