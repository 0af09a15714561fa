#!/usr/bin/env bash
# The desktop entry and the AppStream metadata as the build configures them,
# through the validators distributions run: desktop-file-validate must print
# nothing but the one hint below, appstreamcli must pass strictly (a warning
# fails it).
# Usage: validate-desktop-files.sh DESKTOP-ENTRY METAINFO
# Exits 77 (skipped) where a validator is not installed.
set -uo pipefail
desktop_entry=$1
metainfo=$2

for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done

# The one hint allowed: Security is an additional category, which the
# validator would see paired with System or Settings as well. Vexlo belongs
# in Utility (Accessories) alone, as other password tools do; a second main
# category would list it in two menus.
security_hint='hint: value item "Security" in key "Categories" in group "Desktop Entry" can be extended with another category among the following categories: Settings, or System'

status=0
report=$(desktop-file-validate "$desktop_entry" 2>&1) || status=1
report=$(grep -vxF "$desktop_entry: $security_hint" <<<"$report")
if [ -n "$report" ]; then
  echo "desktop-file-validate $desktop_entry:"
  echo "$report"
  status=1
fi
if ! appstreamcli validate --strict --no-net "$metainfo"; then
  echo "appstreamcli validate --strict failed on $metainfo"
  status=1
fi
exit $status
