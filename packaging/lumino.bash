# Bash completion for lumino.
_lumino()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --data-dir)
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        --device-model)
            local IFS=$'\n'
            COMPREPLY=($(compgen -W $'iPhone\niPod touch\niPad' -- "$cur"))
            COMPREPLY=("${COMPREPLY[@]// /\\ }")
            return ;;
        --screen)
            COMPREPLY=($(compgen -W 'help' -- "$cur"))
            return ;;
        --sign-scale)
            COMPREPLY=($(compgen -W 'auto 1' -- "$cur"))
            return ;;
        --loop)
            COMPREPLY=($(compgen -W 'on off' -- "$cur"))
            return ;;
        --grid)
            COMPREPLY=($(compgen -W '0 1 2' -- "$cur"))
            return ;;
        -platform)
            COMPREPLY=($(compgen -W 'xcb wayland offscreen' -- "$cur"))
            return ;;
        --display|--display2|--speed|--speed2|--hue|--hue2|--mqtt|--mqtt-topic|--mqtt-group|-style|-qwindowgeometry|-qwindowtitle|-display)
            return ;;
    esac
    COMPREPLY=($(compgen -W '--data-dir --device-model --version --help --display --display2
        --loop --grid --speed --speed2 --hue --hue2 --mqtt --mqtt-topic --mqtt-group
        --sign-scale --screen --show-last' -- "$cur"))
}
complete -F _lumino lumino
