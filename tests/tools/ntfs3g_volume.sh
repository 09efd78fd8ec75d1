# Sourced by the test scripts that build real NTFS volumes: makes IMAGE with mkntfs and mounts it
# through ntfs-3g on a temporary folder ($mnt), unmounting on every way out. Exits 77 (the tests'
# "skip") with the reason when a tool, /dev/fuse or the mount itself is not usable here.
#   . ntfs3g_volume.sh; ntfs3g_mount IMAGE SIZE; ...write under $mnt...; ntfs3g_unmount
# MKNTFS_OPTIONS (e.g. "-c 1024") go to mkntfs, NTFS3G_OPTIONS (e.g. "compression") to ntfs-3g -o.
need_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
  done
}

ntfs3g_mount() {
  need_tools mkntfs ntfs-3g fusermount truncate
  [ -e /dev/fuse ] || { echo "no /dev/fuse"; exit 77; }
  mnt=$(mktemp -d) || exit 1
  trap 'fusermount -u "$mnt" 2>/dev/null; rmdir "$mnt" 2>/dev/null' EXIT
  # shellcheck disable=SC2086
  truncate -s "$2" "$1" && mkntfs -q -F -f ${MKNTFS_OPTIONS:-} "$1" >/dev/null 2>&1 || { echo "mkntfs failed"; exit 77; }
  ntfs-3g ${NTFS3G_OPTIONS:+-o "$NTFS3G_OPTIONS"} "$1" "$mnt" 2>/dev/null || { echo "ntfs-3g cannot mount here"; exit 77; }
}

ntfs3g_unmount() {
  sync
  fusermount -u "$mnt"
  rmdir "$mnt"
  trap - EXIT
}
