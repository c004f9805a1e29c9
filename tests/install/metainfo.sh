#!/usr/bin/env bash
# The AppStream metainfo passes appstreamcli's validation (without the network) and names the
# menu entry, the version, the screenshot under the homepage and the licences.
set -u
file=$1 id=$2 version=$3 homepage=$4
appstreamcli validate --no-net "$file" || { echo "appstreamcli validate failed"; exit 1; }
bad=0
has() { grep -qF "$1" "$file" || { echo "the metainfo has no $1"; bad=1; }; }
has "<id>$id</id>"
has "<launchable type=\"desktop-id\">$id.desktop</launchable>"
has "<release version=\"$version\""
has "<image>$homepage/"
has "<url type=\"homepage\">$homepage</url>"
has "<metadata_license>CC0-1.0</metadata_license>"
has "<project_license>"
has "<description>"
has '<name xml:lang="en">Ear Training</name>'
has '<summary xml:lang="zh-CN">'
has '<p xml:lang="zh-CN">'
[ "$(basename "$file")" = "$id.metainfo.xml" ] || { echo "the file is not named $id.metainfo.xml"; bad=1; }
exit $bad
