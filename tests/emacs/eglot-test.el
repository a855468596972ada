;;; eglot-test.el --- the language server in Emacs with Eglot, as a user has it  -*- lexical-binding: t -*-
;; Run by tests/emacs-check.sh: emacs --batch -l eglot-test.el, with the
;; server program in $ZORVAN_TAGS. Debian 12's Emacs 28 with its elpa-eglot,
;; in mhtml-mode, no markdown-mode: Eglot then asks for plain text.
;; Completion is taken as choosing in *Completions* takes it (the chosen
;; text, without its properties, put in place of the word at point, then
;; Eglot's exit function with it) and by `completion-at-point' itself; the
;; buffer must then read right.

(require 'eglot)
(require 'imenu)

(defvar zt-failures 0)
(defvar zt-dir (make-temp-file "zorvan-eglot-" t))

(defun zt-check (ok what &optional detail)
  (if ok
      (princ (format "ok   %s\n" what))
    (setq zt-failures (1+ zt-failures))
    (princ (format "FAIL %s\n     %S\n" what detail))))

(setq eglot-server-programs `((mhtml-mode . (,(getenv "ZORVAN_TAGS") "--lsp"))))
(with-temp-file (expand-file-name "head.html" zt-dir) (insert "<header></header>\n"))

(defun zt-open (text)
  "A buffer of TEXT in index.html, the cursor where @ was, Eglot managing it."
  (let ((at (string-match "@" text)))
    (with-current-buffer (find-file-noselect (expand-file-name "index.html" zt-dir))
      (erase-buffer)
      (insert (replace-regexp-in-string "@" "" text))
      (goto-char (1+ at))
      (unless (eglot-current-server)
        (mhtml-mode)
        (apply #'eglot (eglot--guess-contact)))
      (eglot--signal-textDocument/didChange)
      (current-buffer))))

(defun zt-line ()
  (buffer-substring-no-properties (line-beginning-position) (line-end-position)))

(defun zt-pick (text label expected)
  "Complete at @ in TEXT, choose LABEL as a front end would; the line must be EXPECTED."
  (with-current-buffer (zt-open text)
    (let* ((capf (eglot-completion-at-point))
           (start (nth 0 capf)) (end (nth 1 capf)) (table (nth 2 capf)) (props (nthcdr 3 capf))
           (probe (buffer-substring-no-properties start (point)))
           (all (completion-all-completions probe table nil (length probe)
                                            (completion-metadata probe table nil))))
      (when (consp all) (setcdr (last all) nil))
      (let ((cand (car (member label all))))
        (if (not cand)
            (zt-check nil (format "%S offered at %S" label probe) (mapcar #'substring-no-properties all))
          (setq cand (substring-no-properties cand))
          (completion--replace start end cand)
          (funcall (plist-get props :exit-function) cand 'finished)
          (zt-check (equal (zt-line) expected) (format "%S picked: %S" label expected) (zt-line)))))))

(defun zt-complete-at-point (text expected)
  "M-x completion-at-point at @ in TEXT, one candidate left; the line must be EXPECTED."
  (with-current-buffer (zt-open text)
    (completion-at-point)
    (zt-check (equal (zt-line) expected) (format "completion-at-point: %S" expected) (zt-line))))

(defconst zt-loop "{loop table=\"article\" as=\"art\"}\n<li>@</li>\n{/loop}\n")
(defconst zt-nested "{loop table=\"classtype\" as=\"nav\"}\n{loop table=\"article\" as=\"art\"}\n<li>@</li>\n{/loop}\n{/loop}\n")

(defun zt-in (template typed)
  "TEMPLATE with TYPED at its @, the cursor after it or at TYPED's own @."
  (replace-regexp-in-string "@" (if (string-search "@" typed) typed (concat typed "@")) template t t))

(condition-case err
    (progn
      (zt-pick (zt-in zt-loop "{$art['ti") "title" "<li>{$art['title']}</li>")
      (zt-pick (zt-in zt-loop "{$art['ti@']}") "title" "<li>{$art['title']}</li>")
      (zt-pick (zt-in zt-loop "{$art['") "title" "<li>{$art['title']}</li>")
      (zt-pick (zt-in zt-loop "{$a") "$art['title']" "<li>{$art['title']}</li>")
      (zt-pick (zt-in zt-nested "{$n") "$nav['classname']" "<li>{$nav['classname']}</li>")
      (zt-pick (zt-in zt-loop "{") "文章标题" "<li>{$art['title']}</li>")
      (zt-pick (zt-in zt-loop "{/") "/loop" "<li>{/loop}</li>")
      (zt-pick "{include=\"he@" "head.html" "{include=\"head.html\"}")
      (zt-complete-at-point (zt-in zt-loop "{$art['tit") "<li>{$art['title']}</li>")
      (zt-complete-at-point (zt-in zt-nested "{$nav['classn") "<li>{$nav['classname']}</li>")
      ;; Hover in plain text, as this Eglot asks for it without markdown-mode.
      (with-current-buffer (zt-open "{include=\"he@ad.html\"}\n")
        (let* ((hover (jsonrpc-request (eglot--current-server-or-lose) :textDocument/hover
                                       (eglot--TextDocumentPositionParams)))
               (contents (plist-get hover :contents)))
          (zt-check (and (equal (plist-get contents :kind) "plaintext")
                         (string-prefix-p "头部调用 — 系统调用 › 系统标签" (plist-get contents :value)))
                    "hover in plain text" contents)))
      ;; The outline through imenu: the blocks under a name that reads as what they are.
      (with-current-buffer (zt-open (concat "@" zt-nested "{if($a)}x{/if}\n"))
        (let ((groups (mapcar #'car (funcall imenu-create-index-function))))
          (zt-check (and groups (null (seq-intersection groups '("Class" "Boolean" "Array" "Object"))))
                    "imenu groups the blocks as modules" groups))))
  (error (zt-check nil "the session runs" err)))

(ignore-errors (eglot-shutdown (eglot-current-server)))
(delete-directory zt-dir t)
(princ (format "%s\n" (if (zerop zt-failures) "all passed" (format "%d failed" zt-failures))))
(kill-emacs (if (zerop zt-failures) 0 1))
