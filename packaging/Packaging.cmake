# Installs the desktop's files beside the program, and describes the Debian package that
# `cpack` makes of the install. Its dependencies come from the libraries the program links.
add_subdirectory(${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/data)

# The package's documentation as Debian has it: a machine-readable copyright file and the
# changelog, compressed.
include(GNUInstallDirs)
find_program(GZIP gzip REQUIRED)
set(package_doc ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${package_doc}/changelog @ONLY)
add_custom_command(OUTPUT ${package_doc}/changelog.gz
    COMMAND ${GZIP} -9nkf ${package_doc}/changelog
    DEPENDS ${package_doc}/changelog
    VERBATIM)
add_custom_target(sonvelle_package_doc ALL DEPENDS ${package_doc}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${package_doc}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sonvelle)

set(CPACK_GENERATOR DEB)
set(CPACK_VERBATIM_VARIABLES ON) # the texts below keep their quotes
set(CPACK_PACKAGE_NAME sonvelle)
set(CPACK_PACKAGE_VENDOR Ardentix)
set(CPACK_PACKAGE_CONTACT "Ardentix <support@ardentix.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.ardentix.com/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop sound recorder")
# Lines under 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Sonvelle (its window says \"Vexa 录音机\") records the desktop's default input
into numbered PCM WAV files: it pauses, resumes, stops and saves, plays the
current file back, sets the output volume and offers three recording qualities
and five window skins. Ctrl+R, Ctrl+P and Ctrl+S record, pause and stop from
anywhere on the desktop (X11; Wayland through the desktop portal's global
shortcuts, else XWayland); sonvelle --record, --pause, --stop and --toggle
send the same commands to the running recorder.
Its companion sonvelle-encoder converts recordings to MP3, FLAC, Ogg Vorbis
and Opus, in a window (the recorder's Wav->Mp3 command) or from the command
line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's texts are Chinese, sound goes through a PulseAudio server, and on a Wayland
# session whose portal offers global shortcuts the window runs natively on Wayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-cjk | fonts-wqy-microhei | fonts-arphic-uming, pulseaudio | pipewire-pulse, qt6-wayland")

include(CPack)
