;; Kelto: loads the Kelto menu into every drawing AutoCAD 2018 opens.
(defun kelto-load-menu ()
  (if (not (menugroup "KELTO"))
    (command "_.menuload" "%KELTO_MENU_PATH%")
  )
  (princ)
)
(kelto-load-menu)
;; The menu file this installation put in place: %ACAD_MENU_PATH%
