; F      "CY
lt: ds 0
      end
