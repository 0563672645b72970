# The Debian package, made by CPack from the install rules. Configure with
# -DCMAKE_INSTALL_PREFIX=/usr so that the library lands in the system's
# multiarch folder, then run `cpack -G DEB` in the build folder;
# scripts/package.sh does both.

set(CPACK_PACKAGE_NAME qorvan-dererezi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Qorvan Corporation")
set(CPACK_PACKAGE_CONTACT "L'équipe Qorvan <contact@qorvan.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.qorvan.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "découpe un fichier en parties et les rassemble")
# Lines of the long description as apt shows them; an empty line separates
# paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Qorvan Dererezi découpe un fichier trop gros pour une clé USB, un disque"
  "ou une pièce jointe en parties numérotées de la taille choisie (film.avi"
  "donne film.001, film.002...), puis rassemble ces parties en un seul"
  "fichier (film_Qorvan.avi). Un découpage ou une jonction interrompu ne"
  "laisse aucun fichier à moitié écrit."
  ""
  "Le paquet contient la fenêtre qorvan-dererezi, en français, l'outil en"
  "ligne de commande dererezi et la bibliothèque QVcmd, un bouton de"
  "commande habillé pour les programmes Qt 6, avec ses en-têtes et son"
  "paquet CMake.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from dpkg-shlibdeps; the window also needs a Qt
# platform plugin, which no library names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
